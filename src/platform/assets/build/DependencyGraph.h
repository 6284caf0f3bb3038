// DependencyGraph: declared bundle dependencies, checked for unknown names and cycles, and closed.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace slg::platform {

class DependencyGraph {
  public:
    // `direct` maps a bundle to the bundles it names; every bundle of `bundles` may appear or not.
    // Throws AssetError for a dependency that is not one of `bundles`, a bundle naming itself, or a cycle
    // (the text shows the cycle, "a -> b -> a").
    DependencyGraph(const std::vector<std::string>& bundles,
                    std::map<std::string, std::vector<std::string>> direct);

    const std::vector<std::string>& Direct(const std::string& bundle) const;
    // Everything `bundle` needs, directly or through others, each before the bundles that need it.
    const std::vector<std::string>& All(const std::string& bundle) const;
    // Every bundle, dependencies before dependants, otherwise by name.
    const std::vector<std::string>& BuildOrder() const { return order_; }

  private:
    void Visit(const std::string& bundle, std::vector<std::string>& path);

    std::vector<std::string> bundles_;
    std::map<std::string, std::vector<std::string>> direct_;
    std::map<std::string, std::vector<std::string>> all_;
    std::vector<std::string> order_;
};

}  // namespace slg::platform
