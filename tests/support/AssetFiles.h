// AssetFiles: temporary folders and small real files (PNG, WAVE, Ogg, bundles) for the asset tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace slg::test {

// A fresh folder under the system temp folder, removed with everything in it on destruction.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

using Bytes = std::vector<uint8_t>;

Bytes ToBytes(const std::string& text);
void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
void WriteFile(const std::filesystem::path& path, const std::string& text);
Bytes ReadFile(const std::filesystem::path& path);

// A PNG whose pixel (x, y) counted from the TOP row is colour(x, y) = {r, g, b, a}.
Bytes MakePng(int width, int height, uint32_t (*colour)(int x, int y));
Bytes SolidPng(int width, int height, uint32_t rgba);
// A 16-bit PCM WAVE with `frames` sample frames.
Bytes MakeWav(int channels, int rate, int frames);
// An Ogg stream holding a Vorbis identification header, a comment header and one audio page whose
// granule position is `samples` (a page with real framing and checksums; the audio packet is filler).
Bytes MakeOggVorbis(int channels, int rate, int64_t samples);
// A bundle file with the given entries, written with the project's writer.
void WriteBundle(const std::filesystem::path& path, const std::map<std::string, Bytes>& entries);

// The system fonts the tests use.
std::filesystem::path LatinFontPath();
std::filesystem::path CjkFontPath();

}  // namespace slg::test
