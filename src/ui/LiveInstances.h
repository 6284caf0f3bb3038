// LiveInstances: the live objects of one widget class, so that all of them can be reached at once (the
// Lua host's teardown drops every script callback the widgets hold). Objects add themselves when made
// and remove themselves when gone; main thread only.
#pragma once

#include <algorithm>
#include <vector>

namespace slg {

template <typename T>
class LiveInstances {
  public:
    static void Add(T* object) { List().push_back(object); }
    static void Remove(T* object) { std::erase(List(), object); }
    template <typename F>
    static void ForEach(F&& f) {
        const std::vector<T*> snapshot = List();
        for (T* object : snapshot) f(*object);
    }

  private:
    static std::vector<T*>& List() {
        static std::vector<T*> list;
        return list;
    }
};

}  // namespace slg
