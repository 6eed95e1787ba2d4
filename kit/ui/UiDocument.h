#pragma once
// UiDocument: the component that shows a layout document on a panel of its own. Enabling it
// makes the panel and instantiates the document; disabling it drops both. Setting the document
// (even to the same one after none) builds a whole new tree.

#include <memory>
#include <string>

#include "kit/core/Component.h"
#include "kit/ui/LayoutDocument.h"
#include "kit/ui/Panel.h"

namespace Kit::UI {

class UiDocument : public Kit::Component {
public:
    UiDocument() = default;
    explicit UiDocument(std::shared_ptr<const LayoutDocument> document, PanelSettings settings = {});

    const std::shared_ptr<const LayoutDocument>& Document() const { return document_; }
    void SetDocument(std::shared_ptr<const LayoutDocument> document);
    // Loads the document by resource path and sets it.
    void SetDocumentPath(const std::string& path);

    const PanelSettings& Settings() const { return settings_; }
    void SetPanelSettings(const PanelSettings& settings);
    int SortingOrder() const { return settings_.sortOrder; }
    void SetSortingOrder(int order);

    // The document's root element while enabled (null when disabled or without a document).
    Element* RootElement() const { return root_; }
    Kit::UI::Panel* GetPanel() const { return panel_.get(); }

    // Raised after every new tree.
    Kit::Event<Element*> Rebuilt;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Build();
    void Drop();

    std::shared_ptr<const LayoutDocument> document_;
    PanelSettings settings_;
    std::unique_ptr<Kit::UI::Panel> panel_;
    Element* root_ = nullptr;
};

}  // namespace Kit::UI
