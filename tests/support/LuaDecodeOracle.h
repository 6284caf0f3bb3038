// LuaDecodeOracle: "protobuf.c" decode straight from the wire against the reflection path, on the same bytes.
#pragma once

#include <lua.hpp>

#include <google/protobuf/descriptor.h>

#include <string>
#include <string_view>

namespace slg::test {

class LuaDecodeOracle {
  public:
    // Decodes the bytes both ways, into a new table and into a table that already has members, and
    // returns what differs (the outcome, the reason, a value by its path), or "" when both agree.
    // Leaves the stack as it was.
    static std::string Compare(lua_State* L, const google::protobuf::Descriptor& type,
                               std::string_view bytes);

    // Where the values at a and b differ ("" when equal): the same types, integers and floats told
    // apart, floats compared by their bits, tables member by member both ways.
    static std::string Difference(lua_State* L, int a, int b, const std::string& path = "");

  private:
    static std::string CompareInto(lua_State* L, const google::protobuf::Descriptor& type,
                                   std::string_view bytes, bool prefilled);
    static std::string DifferenceAt(lua_State* L, int a, int b, const std::string& path, int depth);
    static void PushPrefilled(lua_State* L, const google::protobuf::Descriptor& type);
    static std::string KeyText(lua_State* L, int index);
};

}  // namespace slg::test
