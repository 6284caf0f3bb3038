// TextAsset: a file carried as is (scripts, tables, JSON, raw bytes).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"

namespace slg::platform {

class TextAsset : public Asset {
  public:
    TextAsset(std::string name, std::vector<uint8_t> bytes)
        : Asset(std::move(name)), bytes_(std::move(bytes)) {}

    const char* TypeName() const override { return "TextAsset"; }

    // The file's bytes exactly.
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    // The bytes as text, without a leading UTF-8 byte-order mark.
    std::string text() const;

  protected:
    void ReleaseData() override { std::vector<uint8_t>().swap(bytes_); }

  private:
    std::vector<uint8_t> bytes_;
};

}  // namespace slg::platform
