#include "documents/helyesbitostore.h"
#include "documents/ui/recordeditor.h"
#include "helyesbitofm.h"
#include "platform/ui/scrollbox.h"

// The correction's store, as the menu starts it: the header panel's edits lent to the store.
namespace zerib::documents {

void Thelyesbitofm::befejezesClick() {
    const CorrectionStoreForm form{
        headerTexts(), [this](db::Query& update) { ApplyEditorsToQuery(update, *sb_fej); },
        [this] { ShowCorrectionTotals(); }};
    if (StoreCorrection(td_, st, q, form)) close();
}

}  // namespace zerib::documents
