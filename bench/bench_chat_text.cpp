// A chat screen of 200 lines whose recycled cells move on by one message per change (as when a new
// message arrives and the list scrolls): emoji labels (mesh plus preferred width and height, three
// layouts per label) and shrinking labels (best fit 14..30, up to 17 layouts per label). Ours keeps
// finished layouts by text and rectangle in the shared layout cache; the reference is the same screen
// with the cache off, laying every label out afresh. Counters: layouts per change for the whole screen.
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "platform/assets/Font.h"
#include "platform/base/Clock.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLayoutCache.h"
#include "ui/EmojiText.h"
#include "ui/ShrinkText.h"

using namespace slg::platform;

namespace {

constexpr int kLines = 200;
constexpr int kMessages = 240;  // the chat's history cycles through the cells

AssetRef<Font> ChineseFont() {
    static AssetRef<Font> font = [] {
        std::ifstream in("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return AssetRef<Font>(Font::Decode("wqy-microhei", std::move(bytes)));
    }();
    return font;
}

std::string Message(int i) {
    static const char* parts[] = {"集合攻打要塞[1]", "明天晚上八点",     "收到[2]", "Attack at dawn",
                                  "联盟仓库已满[3]", "谁来支援一下北门", "ok",      "哈哈[1][2]"};
    return "玩家" + std::to_string(i % 37) + "：" + parts[i % 8] + parts[(i / 8) % 8];
}

template <typename Label>
std::vector<Label*> MakeScreen(int fontSize) {
    Screen::SetResolution(800, 6000);
    auto* root = SceneObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<Canvas>();
    std::vector<Label*> labels;
    for (int i = 0; i < kLines; ++i) {
        auto* object = SceneObject::Create("line");
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetParent(canvas->transform(), false);
        rect->SetSizeDelta({360, 28});
        rect->SetAnchoredPosition({0, 2900.0f - 29.0f * static_cast<float>(i)});
        auto* label = object->AddComponent<Label>();
        label->SetFont(ChineseFont());
        label->SetFontSize(fontSize);
        if constexpr (std::is_same_v<Label, slg::ShrinkText>) {
            label->SetResizeTextForBestFit(true);
            label->SetResizeTextMinSize(14);
            label->SetResizeTextMaxSize(30);
        }
        labels.push_back(label);
    }
    return labels;
}

template <typename Label>
void ChatScreen(benchmark::State& state, bool cached, int fontSize) {
    Clock::Install(std::make_shared<ManualClock>());
    Engine::ResetForTests();
    slg::EmojiText::m_EmojiIndexDict = slg::EmojiText::ParseEmojiTable(
        "id\tcode\tname\tx\ty\tsize\n1\t[1]\ta\t0\t0\t0.5\n2\t[2]\tb\t0.5\t0\t0.5\n3\t[3]\tc\t0\t0.5\t0.5\n");
    TextLayoutCache& cache = TextLayoutCache::Shared();
    cache.Clear();
    cache.SetEnabled(cached);
    std::vector<Label*> labels = MakeScreen<Label>(fontSize);
    int first = 0;
    auto change = [&] {
        for (int i = 0; i < kLines; ++i)
            labels[static_cast<size_t>(i)]->SetText(Message((first + i) % kMessages));
        Canvas::ForceUpdateCanvases();
        float height = 0.0f;
        for (Label* label : labels) {
            label->mesh();
            height += label->preferredWidth() + label->preferredHeight();
        }
        benchmark::DoNotOptimize(height);
        ++first;
    };
    // One lap of the history first: what a screen that has been open a while has seen.
    for (int i = 0; i < kMessages; ++i) change();
    cache.ResetCounters();
    int64_t changes = 0;
    for (auto _ : state) {
        change();
        ++changes;
    }
    state.counters["layouts_per_change"] =
        static_cast<double>(cache.layouts()) / static_cast<double>(changes);
    state.counters["hits_per_change"] = static_cast<double>(cache.hits()) / static_cast<double>(changes);
    cache.SetEnabled(true);
    cache.Clear();
    slg::EmojiText::m_EmojiIndexDict.reset();
    Engine::ResetForTests();
    Clock::InstallReal();
}

void EmojiOurs(benchmark::State& state) {
    ChatScreen<slg::EmojiText>(state, true, 20);
}
void EmojiReference(benchmark::State& state) {
    ChatScreen<slg::EmojiText>(state, false, 20);
}
void ShrinkOurs(benchmark::State& state) {
    ChatScreen<slg::ShrinkText>(state, true, 30);
}
void ShrinkReference(benchmark::State& state) {
    ChatScreen<slg::ShrinkText>(state, false, 30);
}

}  // namespace

BENCHMARK(EmojiOurs)->Name("emoji_chat_200/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(EmojiReference)->Name("emoji_chat_200/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(ShrinkOurs)->Name("shrink_chat_200/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ShrinkReference)->Name("shrink_chat_200/reference")->Unit(benchmark::kMillisecond);

SLG_BENCH_MAIN()
