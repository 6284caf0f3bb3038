// MapRowShape: the columns of one kind of map row, listed once: each column's name in the table, the
// field name scripts read it by (the same unless given), and the member it fills. A row reads itself
// and registers its fields from the same list, so a column cannot be read into one member and shown
// to scripts as another. The cell accessor follows from the member's type: GetInt, GetFloat,
// GetString or GetIntArr.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

#include "platform/reflect/ClassBuilder.h"

namespace slg {

template <typename Row>
class MapRowShape {
  public:
    using Member =
        std::variant<int32_t Row::*, float Row::*, std::string Row::*, std::vector<int32_t> Row::*>;

    struct Column {
        Column(std::string name, Member member) : column(name), field(std::move(name)), member(member) {}
        Column(std::string column, std::string field, Member member)
            : column(std::move(column)), field(std::move(field)), member(member) {}

        std::string column;
        std::string field;
        Member member;
    };

    MapRowShape(std::initializer_list<Column> columns) : columns_(columns) {}

    // Fills the members, in list order, from the row's cells; the row holds them (a reading scope) and
    // the accessors' errors pass through.
    void Read(Row& row) const {
        for (const Column& c : columns_) {
            std::visit([&](auto member) { Fill(row, member, c.column); }, c.member);
        }
    }

    // Adds every column as a field of the row's class, in list order.
    void AddFields(platform::ClassBuilder<Row>& builder) const {
        for (const Column& c : columns_) {
            std::visit([&](auto member) { builder.Field(c.field, member); }, c.member);
        }
    }

  private:
    static void Fill(Row& row, int32_t Row::*member, const std::string& column) {
        row.*member = row.GetInt(column);
    }
    static void Fill(Row& row, float Row::*member, const std::string& column) {
        row.*member = row.GetFloat(column);
    }
    static void Fill(Row& row, std::string Row::*member, const std::string& column) {
        row.*member = row.GetString(column);
    }
    static void Fill(Row& row, std::vector<int32_t> Row::*member, const std::string& column) {
        row.*member = row.GetIntArr(column);
    }

    std::vector<Column> columns_;
};

}  // namespace slg
