#pragma once
// Registers the platform's custom elements with the toolkit under their "Korvessa.UI." type
// names, with their hyphenated document attributes. Idempotent; screens call it before their
// documents are instantiated.

namespace Korvessa::UI {

void RegisterElements();

}  // namespace Korvessa::UI
