// AnimationState: the playing state of a skeleton's animations. Each track plays one animation at a
// time, looping or once, with its own time scale under the state's; animations queued on a track
// follow when the current one completes (after their delay). Listeners hear a track entry start,
// complete (each time its animation reaches its duration: once for a single play, every loop for a
// looping one), end (replaced or cleared) and the animation's own events as their times pass.
// Stepped by its owner once per frame with the frame's delta time. Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/assets/SkeletonData.h"

namespace slg::platform {

class AnimationState {
  public:
    struct TrackEntry {
        int trackIndex = 0;
        std::string animationName;
        float animationEnd = 0.0f;  // the animation's duration
        bool loop = false;
        float timeScale = 1.0f;
        float delay = 0.0f;      // seconds of the previous entry's play before this one starts
        float trackTime = 0.0f;  // seconds played (scaled)
        int completedLoops = 0;
        // The time within the animation: wraps while looping, holds at the end otherwise.
        float animationTime() const;
        bool IsComplete() const { return completedLoops > 0; }
    };
    using Listener = std::function<void(TrackEntry& entry)>;
    using EventListener = std::function<void(TrackEntry& entry, const SkeletonData::EventData& event)>;
    using ListenerId = int;

    explicit AnimationState(AssetRef<SkeletonData> data);
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    const AssetRef<SkeletonData>& data() const { return data_; }
    float timeScale = 1.0f;

    // Replaces the track's animation (its current and queued entries end). Throws std::invalid_argument
    // for an animation the skeleton lacks, std::out_of_range for a negative track.
    TrackEntry& SetAnimation(int trackIndex, const std::string& animationName, bool loop);
    // Queues an animation after the track's last one; `delay` <= 0 starts it when the last one
    // completes its first play (its duration plus `delay`). On an empty track it starts at once.
    TrackEntry& AddAnimation(int trackIndex, const std::string& animationName, bool loop, float delay);
    // The playing entry of a track; nullptr when it plays nothing.
    TrackEntry* GetCurrent(int trackIndex);
    void ClearTrack(int trackIndex);
    void ClearTracks();
    int trackCount() const { return static_cast<int>(tracks_.size()); }

    // Advances every track by delta × timeScale × the entry's time scale and raises the events whose
    // times passed, in time order per track.
    void Update(float delta);

    ListenerId AddStartListener(Listener listener);
    ListenerId AddCompleteListener(Listener listener);
    ListenerId AddEndListener(Listener listener);
    ListenerId AddEventListener(EventListener listener);
    // Removes a listener of any kind; false when it was not there.
    bool RemoveListener(ListenerId id);
    // Drops every listener (and the script functions they may hold).
    void ClearListeners();
    int listenerCount() const;

  private:
    struct Track {
        std::unique_ptr<TrackEntry> current;
        std::vector<std::unique_ptr<TrackEntry>> queue;
    };
    template <typename L>
    struct Registered {
        ListenerId id;
        L listener;
    };

    const SkeletonData::Animation& Find(const std::string& animationName) const;
    Track& TrackAt(int trackIndex);
    std::unique_ptr<TrackEntry> MakeEntry(int trackIndex, const SkeletonData::Animation& animation,
                                          bool loop);
    void Start(Track& track, std::unique_ptr<TrackEntry> entry);
    void EndCurrent(Track& track);
    void StepTrack(Track& track, float delta);
    void RaiseEvents(TrackEntry& entry, float from, float to);
    void Raise(const std::vector<Registered<Listener>>& listeners, TrackEntry& entry);

    AssetRef<SkeletonData> data_;
    // A deque: a listener may add tracks while another track is being stepped, and growing at the
    // end keeps references to the others valid.
    std::deque<Track> tracks_;
    // Entries that ended, kept until the current step is over: a listener may end the very entry the
    // others are still being told about.
    std::vector<std::unique_ptr<TrackEntry>> retired_;
    std::vector<Registered<Listener>> start_;
    std::vector<Registered<Listener>> complete_;
    std::vector<Registered<Listener>> end_;
    std::vector<Registered<EventListener>> events_;
    ListenerId lastId_ = 0;
};

void RegisterAnimationState();

}  // namespace slg::platform
