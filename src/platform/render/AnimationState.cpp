// AnimationState: tracks of entries stepped by frame time, completion at each play's end, queued
// entries taking over after their delay, and listeners that may change the state while called.
#include "platform/render/AnimationState.h"

#include <cmath>
#include <stdexcept>

#include "platform/reflect/Reflect.h"

namespace slg::platform {

// With a duration of 2 and a track time of 5, a looping entry is at 1 and a single play holds at
// 2. The check for a zero duration comes first because fmod by zero gives NaN.
float AnimationState::TrackEntry::animationTime() const {
    if (animationEnd <= 0.0f) return 0.0f;
    if (!loop) return std::min(trackTime, animationEnd);
    return std::fmod(trackTime, animationEnd);
}

AnimationState::AnimationState(AssetRef<SkeletonData> data) : data_(std::move(data)) {}

// Callers run this before they touch a track, so a missing skeleton or an unknown name throws with
// the tracks unchanged.
const SkeletonData::Animation& AnimationState::Find(const std::string& animationName) const {
    const SkeletonData* data = data_.get();
    if (!data) throw std::invalid_argument("AnimationState: the skeleton data is missing");
    const SkeletonData::Animation* animation = data->FindAnimation(animationName);
    if (!animation)
        throw std::invalid_argument("AnimationState: skeleton " + data->skeletonName() +
                                    " has no animation " + animationName);
    return *animation;
}

AnimationState::Track& AnimationState::TrackAt(int trackIndex) {
    if (trackIndex < 0) throw std::out_of_range("AnimationState: negative track index");
    // Asking for track 3 on an empty state creates tracks 0 to 3, the lower ones idle. The
    // negative check must come before this cast, which would turn -1 into a huge size.
    if (static_cast<std::size_t>(trackIndex) >= tracks_.size()) tracks_.resize(trackIndex + 1);
    return tracks_[trackIndex];
}

std::unique_ptr<AnimationState::TrackEntry> AnimationState::MakeEntry(
    int trackIndex, const SkeletonData::Animation& animation, bool loop) {
    auto entry = std::make_unique<TrackEntry>();
    entry->trackIndex = trackIndex;
    entry->animationName = animation.name;
    entry->animationEnd = animation.duration;
    entry->loop = loop;
    return entry;
}

AnimationState::TrackEntry& AnimationState::SetAnimation(int trackIndex, const std::string& animationName,
                                                         bool loop) {
    // The name is resolved before the queue is cleared, so a failed call keeps what was playing
    // and queued. Queued entries are then dropped without an end call, since they never started.
    const auto& animation = Find(animationName);
    Track& track = TrackAt(trackIndex);
    track.queue.clear();
    auto entry = MakeEntry(trackIndex, animation, loop);
    // The reference is taken before the pointer moves; moving a unique_ptr leaves the entry at its
    // address. If a start listener ends the entry at once, retired_ still holds it until an Update
    // finishes.
    TrackEntry& result = *entry;
    Start(track, std::move(entry));
    return result;
}

// The delay is measured on the track time of the entry queued before this one, or of the current
// one if the queue is empty. After a 2 second animation, delay 0.5 starts at 0.5, 0 at 2, -0.5 at
// 1.5, and -3 is clamped to 0. A looping predecessor counts as one play.
AnimationState::TrackEntry& AnimationState::AddAnimation(int trackIndex, const std::string& animationName,
                                                         bool loop, float delay) {
    const auto& animation = Find(animationName);
    Track& track = TrackAt(trackIndex);
    auto entry = MakeEntry(trackIndex, animation, loop);
    TrackEntry& result = *entry;
    const TrackEntry* last = track.queue.empty() ? track.current.get() : track.queue.back().get();
    // Nothing plays or waits here, so there is no entry to measure the delay from and it is
    // ignored.
    if (!last) {
        Start(track, std::move(entry));
        return result;
    }
    // The delay counts from the start of the entry before it; none or a negative one means "when
    // that entry's play completes", earlier by that much.
    result.delay = delay > 0.0f ? delay : std::max(0.0f, last->animationEnd + delay);
    track.queue.push_back(std::move(entry));
    return result;
}

AnimationState::TrackEntry* AnimationState::GetCurrent(int trackIndex) {
    if (trackIndex < 0 || static_cast<std::size_t>(trackIndex) >= tracks_.size()) return nullptr;
    return tracks_[trackIndex].current.get();
}

void AnimationState::ClearTrack(int trackIndex) {
    if (trackIndex < 0 || static_cast<std::size_t>(trackIndex) >= tracks_.size()) return;
    // The queue is emptied before the end listeners run. An animation that such a listener adds
    // finds an idle track, starts at once and outlasts the clear.
    tracks_[trackIndex].queue.clear();
    EndCurrent(tracks_[trackIndex]);
}

void AnimationState::ClearTracks() {
    for (std::size_t i = 0; i < tracks_.size(); ++i) ClearTrack(static_cast<int>(i));
}

// The old entry's end listeners are called before the new entry's start listeners.
void AnimationState::Start(Track& track, std::unique_ptr<TrackEntry> entry) {
    EndCurrent(track);
    track.current = std::move(entry);
    TrackEntry* started = track.current.get();
    Raise(start_, *started);
}

void AnimationState::EndCurrent(Track& track) {
    if (!track.current) return;
    // The entry is detached first, so a listener that sets a new animation does not end it twice.
    std::unique_ptr<TrackEntry> ended = std::move(track.current);
    TrackEntry& entry = *ended;
    // Parking the entry keeps it alive for the listeners and for StepTrack, which compares its
    // pointer with the current one. If it were freed here, a new entry could get the same address
    // and pass for the old one.
    retired_.push_back(std::move(ended));
    Raise(end_, entry);
}

void AnimationState::Update(float delta) {
    // Index loop: a listener may add tracks.
    for (std::size_t i = 0; i < tracks_.size(); ++i) StepTrack(tracks_[i], delta);
    // Safe to free only after the last track is stepped, because listener calls and StepTrack may
    // still refer to ended entries until then. Entries ended between two updates are freed here
    // too.
    retired_.clear();
}

// Advances the entry, raises the events and completions the step covers, then lets the first
// queued entry take over if its delay is reached. Listeners may replace the entry at each call, so
// the track is compared with entry again before going on.
void AnimationState::StepTrack(Track& track, float delta) {
    TrackEntry* entry = track.current.get();
    if (!entry) return;
    const float before = entry->trackTime;
    entry->trackTime += delta * timeScale * entry->timeScale;
    const float after = entry->trackTime;
    const float duration = entry->animationEnd;
    if (duration <= 0.0f) {
        // An empty animation completes on its first step, once.
        if (entry->completedLoops == 0) {
            entry->completedLoops = 1;
            Raise(complete_, *entry);
        }
    } else {
        // Walk the plays this step covers: each end of a play raises the completion.
        float from = before;
        // One step can cover several plays. With duration 2 and a looping entry going from 1.5 to
        // 4.5, the passes raise events for 1.5 to 2, 0 to 2 and 0 to 0.5, with a completion after
        // each of the first two.
        while (track.current.get() == entry) {
            const float playStart = std::floor(from / duration) * duration;
            const float playEnd = playStart + duration;
            const bool ends = after >= playEnd && (entry->loop || entry->completedLoops == 0);
            // A finished single play raises no more events, yet its track time keeps growing so
            // that a queued entry with a longer delay still gets its turn.
            if (!entry->loop && entry->completedLoops > 0) break;
            RaiseEvents(*entry, from - playStart, (ends ? playEnd : after) - playStart);
            // An event listener may have replaced or cleared the entry; it then gets no
            // completion.
            if (!ends || track.current.get() != entry) break;
            ++entry->completedLoops;
            Raise(complete_, *entry);
            if (!entry->loop) break;
            from = playEnd;
        }
    }
    if (track.current.get() != entry || track.queue.empty()) return;
    TrackEntry& next = *track.queue.front();
    if (entry->trackTime < next.delay) return;
    // The time past the delay goes to the next entry: with delay 2 and track time 2.25, it starts
    // at 0.25. At most one queued entry takes over per step.
    const float carried = entry->trackTime - next.delay;
    // Taken out of the queue before Start, whose end and start listeners may clear or extend that
    // queue.
    std::unique_ptr<TrackEntry> taking = std::move(track.queue.front());
    track.queue.erase(track.queue.begin());
    taking->trackTime = carried;
    Start(track, std::move(taking));
}

// The window includes from and excludes to, so an event at 1.0 is raised once when steps go 0.9,
// 1.0, 1.1: by the second step. Times are relative to the start of the play.
void AnimationState::RaiseEvents(TrackEntry& entry, float from, float to) {
    const SkeletonData* data = data_.get();
    if (!data || events_.empty()) return;
    const SkeletonData::Animation* animation = data->FindAnimation(entry.animationName);
    if (!animation) return;
    // The window that reaches the duration also includes its end; otherwise an event placed
    // exactly at the duration would never be raised.
    const bool closesPlay = to >= entry.animationEnd;
    for (const auto& timed : animation->events) {
        const bool inside = timed.time >= from && (timed.time < to || (closesPlay && timed.time <= to));
        if (!inside) continue;
        const SkeletonData::EventData* event = data->FindEvent(timed.name);
        if (!event) continue;
        // Copied for each event, so listeners can be changed during the call. One added during an
        // event hears the next event of the same step.
        auto listeners = events_;
        for (auto& registered : listeners) registered.listener(entry, *event);
    }
}

// A listener removed during the round is still called in it, and one added is first called in the
// next round.
void AnimationState::Raise(const std::vector<Registered<Listener>>& listeners, TrackEntry& entry) {
    // A copy: a listener may add or remove listeners, its own included.
    auto calling = listeners;
    for (auto& registered : calling) registered.listener(entry);
}

AnimationState::ListenerId AnimationState::AddStartListener(Listener listener) {
    // The four listener lists share one counter, so an id is unique across kinds and
    // RemoveListener needs no kind. The first id is 1.
    start_.push_back({++lastId_, std::move(listener)});
    return lastId_;
}

AnimationState::ListenerId AnimationState::AddCompleteListener(Listener listener) {
    complete_.push_back({++lastId_, std::move(listener)});
    return lastId_;
}

AnimationState::ListenerId AnimationState::AddEndListener(Listener listener) {
    end_.push_back({++lastId_, std::move(listener)});
    return lastId_;
}

AnimationState::ListenerId AnimationState::AddEventListener(EventListener listener) {
    events_.push_back({++lastId_, std::move(listener)});
    return lastId_;
}

bool AnimationState::RemoveListener(ListenerId id) {
    auto matches = [id](const auto& registered) { return registered.id == id; };
    // The sum searches all four lists and counts the removals; an unknown id gives 0 and so false.
    return std::erase_if(start_, matches) + std::erase_if(complete_, matches) + std::erase_if(end_, matches) +
               std::erase_if(events_, matches) >
           0;
}

void AnimationState::ClearListeners() {
    start_.clear();
    complete_.clear();
    end_.clear();
    events_.clear();
}

int AnimationState::listenerCount() const {
    return static_cast<int>(start_.size() + complete_.size() + end_.size() + events_.size());
}

void RegisterAnimationState() {
    // The wrappers drop the returned entry references, so callers through reflection do not get
    // hold of an entry that an update may free. GetCurrentName gives an empty name for an idle or
    // unknown track.
    Reflect::Class<AnimationState>("AnimationState")
        .Field("timeScale", &AnimationState::timeScale)
        .Method("SetAnimation", [](AnimationState& s, int track, const std::string& name,
                                   bool loop) { s.SetAnimation(track, name, loop); })
        .Method("AddAnimation", [](AnimationState& s, int track, const std::string& name, bool loop,
                                   float delay) { s.AddAnimation(track, name, loop, delay); })
        .Method("GetCurrentName",
                [](AnimationState& s, int track) {
                    const AnimationState::TrackEntry* entry = s.GetCurrent(track);
                    return entry ? entry->animationName : std::string();
                })
        .Method("ClearTrack", &AnimationState::ClearTrack)
        .Method("ClearTracks", &AnimationState::ClearTracks);
}

}  // namespace slg::platform
