// Keeps the support library non-empty before any shared fixture exists.
namespace slg::test {
int SupportLibraryAnchor() { return 0; }
}  // namespace slg::test
