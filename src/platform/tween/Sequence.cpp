// Sequence: building the timeline.
#include "platform/tween/Sequence.h"

#include "platform/tween/TweenManager.h"

namespace slg::platform {

// Gate for the building methods. On false they leave the timeline as it was and still return the
// handle, so a chain carries on.
bool Sequence::CanBuild(const char* operation) const {
    if (!object_ || !object_->active) {
        TweenManager::LogVerbose(std::string(operation) + " on a none or killed sequence");
        return false;
    }
    // SequenceObject::Insert sets this lock on nested tweens as well, so a sequence stops
    // accepting elements once nested; its length is already part of the parent's timeline.
    if (object_->creationLocked) {
        TweenManager::LogWarning(
            std::string(operation) +
            ": the Sequence has started and is now locked, you can only add elements to a "
            "Sequence before it starts");
        return false;
    }
    return true;
}

// The order matters: the handles are checked for null and activity before their fields are read.
bool Sequence::CanAdd(const Tween& tween, const char* operation) const {
    if (!CanBuild(operation)) return false;
    if (!tween || !tween.object()->active) {
        TweenManager::LogWarning(std::string(operation) +
                                 ": a none or killed tween can't be added to a Sequence");
        return false;
    }
    // A tween has a single sequenceParent, so two timelines can't share it.
    if (tween.object()->isSequenced) {
        TweenManager::LogWarning(std::string(operation) +
                                 ": this tween has already been added to a Sequence");
        return false;
    }
    // A sequence nested in itself would own itself and walk itself without end.
    if (tween.object() == object_.get()) {
        TweenManager::LogWarning(std::string(operation) + ": a Sequence can't be added to itself");
        return false;
    }
    return true;
}

Sequence& Sequence::Append(const Tween& tween) {
    // The current duration includes trailing intervals, so the tween starts after them.
    if (CanAdd(tween, "Append")) sequence()->Insert(sequence()->duration, tween.shared());
    return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
    if (CanAdd(tween, "Prepend")) sequence()->Prepend(tween.shared());
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    // The last insert time already contains the previous tween's delay. Callbacks and intervals
    // move it too: after AppendInterval, a joined tween starts where that interval begins.
    if (CanAdd(tween, "Join")) sequence()->Insert(sequence()->lastTweenInsertTime, tween.shared());
    return *this;
}

Sequence& Sequence::Insert(float atPosition, const Tween& tween) {
    if (CanAdd(tween, "Insert")) sequence()->Insert(atPosition, tween.shared());
    return *this;
}

Sequence& Sequence::AppendInterval(float interval) {
    if (CanBuild("AppendInterval")) sequence()->AppendInterval(interval);
    return *this;
}

Sequence& Sequence::PrependInterval(float interval) {
    if (CanBuild("PrependInterval")) sequence()->PrependInterval(interval);
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
    // An empty callback is skipped without a log message, since CanBuild is not reached.
    if (callback && CanBuild("AppendCallback"))
        sequence()->InsertCallback(sequence()->duration, std::move(callback));
    return *this;
}

Sequence& Sequence::PrependCallback(TweenCallback callback) {
    // A callback takes no time, so nothing is pushed later. Among entries at 0 it comes after
    // those added earlier, because Startup's sort is stable.
    if (callback && CanBuild("PrependCallback")) sequence()->InsertCallback(0.0f, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atPosition, TweenCallback callback) {
    if (callback && CanBuild("InsertCallback")) sequence()->InsertCallback(atPosition, std::move(callback));
    return *this;
}

}  // namespace slg::platform
