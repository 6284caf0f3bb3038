// TextWidgetFixture: a stepped engine with an 800 x 600 screen, canvases, rectangles and labels in the
// real fonts (DejaVu Sans for Latin, WenQuanYi Micro Hei for Chinese).
#pragma once

#include <string>

#include "platform/assets/AssetRef.h"
#include "platform/assets/Font.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "support/AssetFiles.h"
#include "support/EngineFixture.h"

namespace slg::test {

platform::AssetRef<platform::Font> LatinTestFont();
platform::AssetRef<platform::Font> ChineseTestFont();

class TextWidgetFixture : public EngineFixture {
  protected:
    using Entries = std::map<std::string, Bytes>;

    void SetUp() override;
    void TearDown() override;

    platform::Canvas* MakeCanvas(const std::string& name = "Canvas");
    platform::RectTransform* MakeRect(const std::string& name, platform::Transform* parent,
                                      platform::Vector2 size = {100, 100}, platform::Vector2 position = {});
    // A label component of type T on a new rectangle, with font, size and text set.
    template <typename T>
    T* MakeLabel(platform::Transform* parent, platform::Vector2 size, const std::string& text,
                 platform::AssetRef<platform::Font> font, int fontSize = 24) {
        T* label = MakeRect("label", parent, size)->gameObject()->template AddComponent<T>();
        label->SetFont(font);
        label->SetFontSize(fontSize);
        label->SetText(text);
        return label;
    }
    // A bundle in the packaged folder, found by the asset facade.
    void Packaged(const std::string& bundle, const Entries& entries);
    std::filesystem::path persistent() const { return temp_.path() / "data"; }

    TempFolder temp_;
};

}  // namespace slg::test
