// HttpRequestState: the life of an HTTP request, with the state names that tracking codes carry.
#pragma once

namespace slg::platform {

// Initial → Queued (sent) → Processing (first bytes in) → one final state. Finished means a whole
// response arrived, whatever its status; every other final state means it did not.
enum class HttpRequestState {
    Initial,
    Queued,
    Processing,
    Finished,
    Error,
    Aborted,
    ConnectionTimedOut,
    TimedOut
};

// "Initial", "Queued", "Processing", "Finished", "Error", "Aborted", "ConnectionTimedOut", "TimedOut".
constexpr const char* HttpRequestStateName(HttpRequestState state) {
    switch (state) {
        case HttpRequestState::Initial:
            return "Initial";
        case HttpRequestState::Queued:
            return "Queued";
        case HttpRequestState::Processing:
            return "Processing";
        case HttpRequestState::Finished:
            return "Finished";
        case HttpRequestState::Error:
            return "Error";
        case HttpRequestState::Aborted:
            return "Aborted";
        case HttpRequestState::ConnectionTimedOut:
            return "ConnectionTimedOut";
        case HttpRequestState::TimedOut:
            return "TimedOut";
    }
    return "Error";
}

constexpr bool IsFinalState(HttpRequestState state) {
    return state != HttpRequestState::Initial && state != HttpRequestState::Queued &&
           state != HttpRequestState::Processing;
}

}  // namespace slg::platform
