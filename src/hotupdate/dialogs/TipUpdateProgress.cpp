// TipUpdateProgress: progress, tips and the hand-over after the apply.
#include "hotupdate/dialogs/TipUpdateProgress.h"

#include "hotupdate/ABUpdater.h"
#include "luahost/NoticeMsg.h"
#include "platform/base/Log.h"
#include "platform/core/Singleton.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "shell/config/CSVHelper.h"
#include "shell/config/LANG.h"

namespace slg {

using platform::Log;
using platform::Ref;

namespace {

// Shows a running download and steps through loading tips meanwhile. Start reads the tip keys from
// the constants table, splits them and shows the first tip through ShowTip; OnChangeTip advances
// the shared index i. Separately, StartUpdate hands ABUpdater two callbacks that lead to
// OnProgress and OnFinish. OnFinish sends the notice that the update is applied and closes the
// dialog.
std::vector<std::string> SplitKeys(const std::string& text) {
    std::vector<std::string> keys;
    // Without this an empty text would give one empty key instead of none.
    if (text.empty()) return keys;
    size_t start = 0;
    while (true) {
        size_t end = text.find(';', start);
        // The last piece has no ";" after it and runs to the end of the text. Empty pieces are
        // kept: "a;b;" gives "a", "b" and "".
        keys.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return keys;
        start = end + 1;
    }
}

// Every blank as a no-break space, so a label never wraps a tip at its blanks.
std::string WithNoBreakSpaces(const std::string& text) {
    // Built as a new string because the replacement may be longer than the one byte it stands for.
    std::string out;
    for (char c : text) {
        if (c == ' ') {
            out += LANG::GetNoBreakingSpace();
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

void TipUpdateProgress::Start() {
    const auto& constants = platform::Singleton<CSVHelper>::Instance().C_ConstantConfig;
    const auto found = constants.find("LoadingTextNumber");
    // A missing constant counts as an empty one: no keys, no tip, and goTip keeps its state.
    ch = found != constants.end() ? found->second : std::string();
    TipListAll = SplitKeys(ch);
    if (!ch.empty() && TipList) {
        // Index 1 matches the starting value of i, so the first OnChangeTip moves on to index 2.
        ShowTip(1);
        if (platform::SceneObject* tip = goTip.get()) tip->SetActive(false);
    }
}

void TipUpdateProgress::ShowTip(int index) {
    platform::Text* label = TipList.get();
    // An index outside the list leaves the label as it is. With the keys "a;b;c", Start shows b,
    // the first step shows c, and later steps keep c.
    if (label == nullptr || index < 0 || index >= static_cast<int>(TipListAll.size())) return;
    label->SetText(WithNoBreakSpaces(LANG::LT(TipListAll[static_cast<size_t>(index)])));
}

void TipUpdateProgress::StartUpdate() {
    Log::Info("StartUpdate");
    // The updater outlives this dialog (a scene change destroys it): the callbacks hold it weakly.
    Ref<TipUpdateProgress> self(this);
    // Both callbacks test self first, so progress or a finish that arrives after the dialog is
    // destroyed is dropped.
    ABUpdater::Instance().StartDownload(
        [self](float p, const std::string& info, const std::string& percent) {
            if (self) self->OnProgress(p, info, percent);
        },
        [self] {
            if (self) self->OnFinish();
        });
}

// The three widgets are independent: one that is not set is skipped and the others still update.
// The value p goes to the slider unscaled.
void TipUpdateProgress::OnProgress(float p, const std::string& strInfo, const std::string& ProgressInfo) {
    if (platform::Slider* bar = progress.get()) bar->SetValue(p);
    if (platform::Text* info = txtInfo.get()) info->SetText(strInfo);
    if (platform::Text* percent = ProgressBar.get()) percent->SetText(ProgressInfo);
}

void TipUpdateProgress::OnFinish() {
    // The notice depends on goTip still referring to an object; the dialog closes either way.
    if (goTip) NoticeMsg::Emit2(NoticeMsg::kHotUpdateApplied);
    CloseDialog();
}

void TipUpdateProgress::OnChangeTip() {
    ++i;
    if (TipListAll.size() > 1) ShowTip(i);
}

// Closes the dialog without telling the updater, so the download itself is not stopped here.
void TipUpdateProgress::OnBtnOK() {
    CloseDialog();
}

void RegisterTipUpdateProgress() {
    platform::Reflect::Class<TipUpdateProgress>("TipUpdateProgress")
        .Base<UpdateDialogBase>()
        .Field("progress", &TipUpdateProgress::progress)
        .Field("txtInfo", &TipUpdateProgress::txtInfo)
        .Field("ProgressBar", &TipUpdateProgress::ProgressBar)
        .Field("TipList", &TipUpdateProgress::TipList)
        .Field("versionText", &TipUpdateProgress::versionText)
        .Field("goTip", &TipUpdateProgress::goTip)
        .Field("ch", &TipUpdateProgress::ch, false)
        .Field("TipListAll", &TipUpdateProgress::TipListAll, false)
        .Field("i", &TipUpdateProgress::i, false)
        .Method("StartUpdate", &TipUpdateProgress::StartUpdate)
        .Method("OnProgress", &TipUpdateProgress::OnProgress)
        .Method("OnFinish", &TipUpdateProgress::OnFinish)
        .Method("OnChangeTip", &TipUpdateProgress::OnChangeTip)
        .Method("OnBtnOK", &TipUpdateProgress::OnBtnOK);
}

}  // namespace slg
