/*
 * Ties a layout tree to the component's enabled time: enabling makes a panel and builds the tree
 * on it, disabling or destroying drops both. A document or settings given while there is no panel
 * are just stored, and OnEnable applies them.
 */
#include "kit/ui/UiDocument.h"

namespace Kit::UI {

UiDocument::UiDocument(std::shared_ptr<const LayoutDocument> document, PanelSettings settings)
    : document_(std::move(document)), settings_(settings) {}

void UiDocument::SetDocument(std::shared_ptr<const LayoutDocument> document) {
    document_ = std::move(document);
    if (panel_) Build();
}

void UiDocument::SetDocumentPath(const std::string& path) { SetDocument(LayoutDocument::Load(path)); }

void UiDocument::SetPanelSettings(const PanelSettings& settings) {
    settings_ = settings;
    if (panel_) panel_->SetSettings(settings_);
}

void UiDocument::SetSortingOrder(int order) {
    PanelSettings s = settings_;
    s.sortOrder = order;
    SetPanelSettings(s);
}

void UiDocument::OnEnable() {
    Panels::InstallFrameHooks();
    panel_ = std::make_unique<Kit::UI::Panel>();
    panel_->SetSettings(settings_);
    Build();
}

void UiDocument::OnDisable() { Drop(); }

void UiDocument::OnDestroy() { Drop(); }

void UiDocument::Build() {
    if (root_) {
        // Takes ownership of the old tree, which is destroyed at the end of this block, before the
        // new one is made.
        std::unique_ptr<Element> old = root_->RemoveFromHierarchy();
        root_ = nullptr;
    }
    if (!document_ || !panel_) return;
    std::unique_ptr<Element> tree = document_->Instantiate();
    auto& s = tree->Style();
    s.position = Position::Absolute;
    s.SetInset(0.0f, 0.0f, 0.0f, 0.0f);
    root_ = panel_->Root().Add(std::move(tree));
    Rebuilt.Raise(root_);
}

void UiDocument::Drop() {
    // root_ points into the panel's tree without owning it, so it is cleared before the panel
    // goes.
    root_ = nullptr;
    panel_.reset();
}

}  // namespace Kit::UI
