// quillmarsh_ui holds the views; this keeps the library non-empty until they land.
namespace qm {
void uiLibraryAnchor() {}
} // namespace qm
