/*
 * Leads from a chosen document type and number to the editor that corrects or returns that
 * document. CheckStart runs the whole path: it loads the document with its storno mark, tests for
 * refusals, asks the user and builds the target. The storno mark test is shared with
 * CancelledDocumentRefusal, which repeats it for callers that did not come through the dialog.
 */
#include "documents/helyesbitoindit.h"

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/docroutines.h"
#include "core/usermessage.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

std::string textOf(db::Statement& s, const char* name) {
    const db::Value v = s.value(name);
    return v.isNull() ? std::string() : text::trim(v.asString());
}

}  // namespace

std::vector<std::pair<std::string, std::string>> StartDocTypes(core::Td& td,
                                                               const std::string& type) {
    // The :kod placeholder exists only when a type is given, so the parameter is bound under the
    // same condition.
    std::string sql = kSelectStartTypesHead;
    if (!type.empty()) sql += std::string(" ") + kSelectStartTypesOne;
    sql += std::string(" ") + kSelectStartTypesOrder;
    db::Statement s(td.db1, sql);
    if (!type.empty()) s.setParam("kod", type);
    s.open();
    std::vector<std::pair<std::string, std::string>> types;
    while (s.fetch()) types.emplace_back(textOf(s, "KOD"), textOf(s, "NEV"));
    s.close();
    return types;
}

std::optional<StartDocument> FindStartDocument(core::Td& td, const std::string& type,
                                               const std::string& number) {
    db::Statement s(td.db1, kSelectStartDocument);
    s.setParam("tipus", type);
    s.setParam("bizonylat", number);
    s.open();
    // The query puts the preferred version first, so one fetch is enough.
    if (!s.fetch()) return std::nullopt;
    StartDocument doc;
    doc.SZAMLAKELT = textOf(s, "SZAMLAKELT");
    doc.UGYFELKOD = textOf(s, "UGYFELKOD");
    doc.UGYFELNEV = textOf(s, "UGYFELNEV");
    doc.UGYFELIRSZ = textOf(s, "UGYFELIRSZ");
    doc.ALAPBIZSZ = textOf(s, "ALAPBIZSZ");
    doc.HELYESBITO = textOf(s, "HELYESBITO");
    doc.UGYFELVARO = textOf(s, "UGYFELVARO");
    doc.UGYFELUTCA = textOf(s, "UGYFELUTCA");
    doc.STORNOJEL = textOf(s, "STORNOJEL");
    doc.FOGLALT = textOf(s, "FOGLALT");
    doc.BRUTTO = s.value("BRUTTO").isNull() ? 0 : s.value("BRUTTO").asDouble();
    doc.VERZIO = static_cast<int>(s.value("VERZIO").asInteger());
    s.close();
    db::Statement mark(td.db1, kSelectStornoMark);
    mark.setParam("kod", doc.STORNOJEL);
    mark.open();
    // Without a row for the mark stornoAllows stays false, and the document is refused.
    if (mark.fetch()) {
        doc.stornoName = textOf(mark, "NEV");
        doc.stornoAllows = textOf(mark, "VISSZARURA") == "I";
    }
    mark.close();
    return doc;
}

namespace {

std::string stornoMarkRefusal(const StartDocument& doc) {
    if (!doc.stornoAllows)
        return "A bizonylat stornójele: " + doc.STORNOJEL + ". Nem végezhető el rajta módosítás.";
    return {};
}

}  // namespace

// The storno mark is tested first, so a document that is both cancelled and locked reports the
// cancellation.
std::string StartRefusal(const StartDocument& doc) {
    if (std::string refusal = stornoMarkRefusal(doc); !refusal.empty()) return refusal;
    if (!doc.FOGLALT.empty()) return kDocumentLocked;
    return {};
}

// Does not look at FOGLALT: a locked document passes here.
std::string CancelledDocumentRefusal(core::Td& td, const std::string& type,
                                     const std::string& number) {
    const std::optional<StartDocument> doc = FindStartDocument(td, type, number);
    return doc ? stornoMarkRefusal(*doc) : std::string();
}

StartTarget StartTargetOf(bool returnMode, const std::string& type, const std::string& number,
                          const StartDocument& doc) {
    std::string module;
    core::DocTypeModule(type, module);
    StartTarget target;
    target.formClass = returnMode ? "Tvisszaru2fm" : "Thelyesbitofm";
    target.fields = {{"OrigDocTypeCode", type},
                     {"OrigDocNumber", number},
                     {"OrigDocVersion", std::to_string(doc.VERZIO)},
                     {"ControlModule", module}};
    // When the document is itself a correction (HELYESBITO "H"), its base number is passed on:
    // correcting B, whose ALAPBIZSZ is A, names A. Otherwise the document's own number starts the
    // chain.
    if (!returnMode)
        target.fields.emplace_back("FirstInvoiceNumber",
                                   doc.HELYESBITO == "H" ? doc.ALAPBIZSZ : number);
    return target;
}

std::optional<StartTarget> CheckStart(core::Td& td, bool returnMode, const std::string& type,
                                      const std::string& number,
                                      std::optional<StartDocument>& found) {
    // Set before any refusal, so the caller can show the document even when it may not be started.
    found = FindStartDocument(td, type, number);
    const std::optional<StartDocument>& doc = found;
    if (!doc) {
        // An empty number ends without a message, as nothing has been asked for yet.
        if (!number.empty()) core::showUserMessage(kNoSuchDocument);
        return std::nullopt;
    }
    if (const std::string refusal = StartRefusal(*doc); !refusal.empty()) {
        core::showUserMessage(refusal);
        return std::nullopt;
    }
    // Index 0 is "Igen"; every other answer stops the start.
    if (core::AskChoice(kAskStart, 0, {"Igen", "Nem"}) != 0) return std::nullopt;
    return StartTargetOf(returnMode, type, number, *doc);
}

}  // namespace zerib::documents
