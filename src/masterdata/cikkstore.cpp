#include "core/apphooks.h"
#include "core/dat.h"
#include "core/menujog.h"
#include "core/replication.h"
#include "core/stockservices.h"
#include "core/tableaccess.h"
#include "core/usermessage.h"
#include "masterdata/arutorol.h"
#include "masterdata/cikktorzs.h"
#include "masterdata/torzs.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

// The store of an article row: the checks, the stamps, the write, then what follows the
// committed row, all of the row as stored, read by its key.
namespace zerib::masterdata {

namespace {

std::string fieldText(const db::Dataset& rows, const char* name) {
    const db::Field* f = rows.FindField(name);
    return f ? f->AsString() : std::string();
}

// The rows an article owns under its code, which follow it to a new code: its price rows, a
// customer group's own code and prices of it, its barcodes, its packagings, and its components
// and the products it is a component of.
struct OwnedRows {
    const char* table;
    const char* column;
};
constexpr OwnedRows kArticleOwnedRows[] = {
    {"AR", "ARUKOD"},       {"ARUIKOD", "ARUKOD"},   {"ARUEAN", "ARUKOD"},
    {"ARU_CSOM", "ARUKOD"}, {"KOMPONENS", "ARUKOD"}, {"KOMPONENS", "ALK_KOD"},
};

void moveOwnedRows(core::Td& td, const std::string& oldCode, const std::string& newCode) {
    for (const OwnedRows& owned : kArticleOwnedRows) {
        if (!td.TableExists(owned.table)) continue;
        db::Statement move(td.db1, std::string("UPDATE ") + owned.table + " SET " + owned.column +
                                       " = :NEWCODE WHERE " + owned.column + " = :OLDCODE");
        move.setParam("NEWCODE", db::Value(newCode));
        move.setParam("OLDCODE", db::Value(oldCode));
        move.execute();
    }
}

// The price rows moved to the new code reach the other sites as edits of their key.
void replicateMovedPrices(core::Td& td, const std::string& oldCode, const std::string& newCode) {
    if (td.MasterExportDbPath.empty()) return;
    db::Query prices(td.db1);
    prices.SQL().Assign({"SELECT * FROM AR WHERE ARUKOD = :KOD"});
    prices.ParamByName("KOD").SetAsString(newCode);
    prices.Open();
    for (prices.First(); !prices.Eof(); prices.Next())
        core::ReplicateMasterRecord(td, "AR", "U", prices,
                                    {oldCode, prices.FieldByName("MIKORTOL").AsString(),
                                     prices.FieldByName("UGYFEL").AsString()});
    prices.Close();
}

}  // namespace

bool MayDeleteArticle(core::Td& td) {
    return core::FormMenuRights(td, kArticleListForm).Granted(kArticleDeleteItem) &&
           core::TableDeleteRefusal(td, "ARU").empty();
}

std::string ArticleWriteRefusal(core::Td& td, bool isNew) {
    if (std::string table = core::TableWriteRefusal(td, "ARU"); !table.empty()) return table;
    const core::FormMenuRights items(td, kArticleListForm);
    // A new article comes of the new item or of the copy of the current one.
    if (isNew ? !items.Granted(kArticleNewItem) && !items.Granted(kArticleCopyItem)
              : !items.Granted(kArticleModifyItem))
        return isNew ? "Nincs jogosultsága új cikket felvinni!"
                     : "Nincs jogosultsága cikket módosítani!";
    return {};
}

void DeleteArticle(core::Td& td, db::Dataset& rows) {
    if (!MayDeleteArticle(td)) {
        core::AskChoice("Nincs jogosultsága cikket törölni!", 1, {"OK"});
        throw SilentAbort();
    }
    // Documents and stock name an article by its code: such an article stays.
    if (const std::string use = ArticleInUse(td, rows.FieldByName("KOD").AsString());
        !use.empty()) {
        core::AskChoice("Nem törölhető: " + use, 1, {"OK"});
        throw SilentAbort();
    }
    core::MasterDeletion deleted(td, "ARU", rows);
    core::Td::DeleteViaUpdateSQL(rows, true);
    deleted.Replicate();
}

void StoreArticle(core::Td& td, db::Dataset& rows, const ArticleStoreForm& form) {
    const db::DatasetState state = rows.State();
    const std::string operation = state == db::DatasetState::Insert ? "I"
                                  : state == db::DatasetState::Edit ? "U"
                                                                    : "?";
    // The rights are read where the row is written, whatever let the form edit it.
    if (const std::string refusal = ArticleWriteRefusal(td, state == db::DatasetState::Insert);
        !refusal.empty()) {
        core::showUserMessage(refusal);
        throw SilentAbort();
    }
    if (const std::optional<std::string> missing =
            FirstEmptyRequiredField(rows, form.requiredFields)) {
        core::showUserMessage("Üresen hagyott egy kötelező mezőt:" +
                              (form.caption ? form.caption(*missing) : *missing));
        if (form.focus) form.focus(*missing);
        throw SilentAbort();
    }
    // Documents and stock keep naming the old code: an article they name keeps its code.
    if (!form.oldCode.empty() && form.oldCode != rows.FieldByName("KOD").AsString())
        if (const std::string use = ArticleInUse(td, form.oldCode); !use.empty()) {
            core::showUserMessage("A cikk kódja nem írható át: " + use);
            if (form.focus) form.focus("KOD");
            throw SilentAbort();
        }
    if (const std::string maker = fieldText(rows, "GYARIKOD"); !maker.empty()) {
        const SameManufacturerCode same = FindSameManufacturerCode(td, maker, form.oldCode);
        if (same.count > 0 &&
            core::AskChoice(SameManufacturerQuestion(same), 0, {"Igen", "Nem"}) != 0)
            throw SilentAbort();
    }
    if (text::trim(fieldText(rows, "AKTIV")) == "N") {
        const std::string code =
            form.oldCode.empty() ? rows.FieldByName("KOD").AsString() : form.oldCode;
        if (ArticleHasStock(td, code)) {
            core::showUserMessage("Nem lehet inaktív, mert van készlete.");
            throw SilentAbort();
        }
    }
    if (IsSumpikEdition(td)) {
        db::Field& code = rows.FieldByName("KOD");
        const std::string stored = SumpikStoredCode(code.AsString());
        if (stored != code.AsString()) code.SetAsString(stored);
    }
    StampRow(td, rows);
    const std::string code = rows.FieldByName("KOD").AsString();
    const bool renamed = !form.oldCode.empty() && form.oldCode != code;
    if (renamed) {
        // The article and the rows it owns change their code together.
        db::Transaction transaction(td.db1);
        core::Td::PostViaUpdateSQL(rows);
        moveOwnedRows(td, form.oldCode, code);
        transaction.commit();
    } else {
        core::Td::PostViaUpdateSQL(rows);
    }

    // The list may no longer show the row (an article set inactive leaves a list of the active
    // ones): what follows is done on the row stored, read by its key.
    if (renamed) {
        // The counters of the article's lines were kept under its old code.
        core::RecountQuantityCounters(td, code, "");
    }
    db::Query stored(td.db1);
    stored.SQL().Assign({"SELECT * FROM ARU WHERE KOD = :KOD"});
    stored.ParamByName("KOD").SetAsString(code);
    stored.Open();
    if (!stored.IsEmpty())
        core::ReplicateMasterRecord(td, "ARU", operation, stored, {form.oldCode});
    stored.Close();
    if (renamed) replicateMovedPrices(td, form.oldCode, code);
}

}  // namespace zerib::masterdata
