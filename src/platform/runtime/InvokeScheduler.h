// InvokeScheduler: timed calls of a component method by name (Invoke / InvokeRepeating), on scaled
// time. The method is found through the registry and must take no arguments. A call is due when the
// frame's time reaches it; due calls run in order of due time, then of scheduling; a repeating call
// fires at most once per frame and its next time is the previous due time plus the period (no
// drift); calls scheduled while the due calls run wait for a later frame; a cancelled call never runs,
// even when it was already due in the same pass. Calls end with their component (not when it is
// merely disabled or inactive).
//
// The calls are indexed twice: a binary heap on (due time, scheduling id) finds the due calls without
// walking the rest, and a per-owner list answers Cancel and IsInvoking without walking everything.
// Cancelled calls leave their heap node behind; such nodes are skipped when they surface and the heap
// is rebuilt when they outnumber the live calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"

namespace slg::platform {

class MonoBehaviour;
struct MethodInfo;

class InvokeScheduler {
  public:
    // Logs an error and schedules nothing when the class has no such argument-less method.
    static void Schedule(MonoBehaviour* owner, std::string_view method, double firstDelay, double period);
    static void Cancel(const MonoBehaviour* owner);
    static void Cancel(const MonoBehaviour* owner, std::string_view method);
    static bool IsInvoking(const MonoBehaviour* owner);
    static bool IsInvoking(const MonoBehaviour* owner, std::string_view method);
    // Runs the calls due at `now` (scaled seconds).
    static void RunDue(double now);
    static void Clear();
    // Live (scheduled, not cancelled) calls.
    static std::size_t Count();

  private:
    struct Entry {
        Ref<MonoBehaviour> owner;
        const MonoBehaviour* ownerKey;
        std::string method;
        const MethodInfo* target;
        void* instance;  // the owner as the method's class; valid while the owner lives
        double due;
        double period;  // 0 for a single call
    };
    struct HeapNode {
        double due;
        uint64_t id;
    };
    struct State {
        std::unordered_map<uint64_t, Entry> entries;
        std::unordered_map<const MonoBehaviour*, std::vector<uint64_t>> byOwner;
        std::vector<HeapNode> heap;
        std::vector<HeapNode> deferred;  // pushed once the running pass ends
        uint64_t nextId = 1;
        bool running = false;
    };
    static State& Get();
    static void Push(State& state, HeapNode node);
    static void Remove(State& state, uint64_t id);
    static void RebuildIfSparse(State& state);
    static void RunOne(State& state, uint64_t id);
};

}  // namespace slg::platform
