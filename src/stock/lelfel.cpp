#include "stock/lelfel.h"

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "stock/leltar.h"

namespace zerib::stock {

namespace {

constexpr const char* OtherTicketInWarehouseSql =
    "Select BIZONYLAT, MENNYISEG From LELTAR Where ARUKOD = :arukod AND RAKTAR= :raktar AND NOT "
    "ARUKOD is null AND BIZONYLAT <> :bizonylat";
constexpr const char* OtherTicketSql =
    "Select BIZONYLAT From LELTAR Where ARUKOD = :arukod AND BIZONYLAT <> :bizonylat";
constexpr const char* DeleteLineSql =
    "Delete from Leltar Where RAKTAR = :raktar and bizonylat = :bizonylat";
// A single count keeps the three counts and their recorders equal.
constexpr const char* UpdateAllCountsSql =
    "Update LELTAR Set ARUKOD = :arukod, MENNYISEG = :mennyiseg, MENNYISEG2 = :mennyiseg, "
    "MENNYISEG3 = :mennyiseg, ROGZITO = :rogzito, ROGZITO2 = :rogzito, ROGZITO3 = :rogzito "
    "Where RAKTAR = :raktar and BIZONYLAT = :bizonylat";
constexpr const char* InsertLineSql =
    "Insert Into LELTAR (RAKTAR, BIZONYLAT, ARUKOD, MENNYISEG, ROGZITO, MENNYISEG2, ROGZITO2, "
    "MENNYISEG3, ROGZITO3) Values (:raktar, :bizonylat, :arukod, :mennyiseg, :rogzito, "
    ":mennyiseg2, :rogzito2, :mennyiseg3, :rogzito3)";

constexpr std::string_view DeleteQuestion1 =
    "Csak az üres leltárjegyre felvitt adatot szabad törölni a leltárból.\rBiztosan törölni "
    "akarja?";
constexpr std::string_view DeleteQuestion2 =
    "Nagyon nem kéne törölni a leltárból.\rEgészen biztosan törölni akarja?";

std::string modeSuffix(int mode) {
    return mode == ControlCountMode ? "2" : mode == AcceptedMode ? "3" : "";
}

// Only the mode's own columns: another workstation may be entering another mode of the same
// ticket, and its counts must stay as it wrote them.
std::string updateModeSql(int mode) {
    return "Update LELTAR Set ARUKOD = :arukod, " + QuantityColumn(mode) + " = :mennyiseg, " +
           RecorderColumn(mode) + " = :rogzito Where RAKTAR = :raktar and BIZONYLAT = :bizonylat";
}

bool isSingleCount(const CountLineEntry& line) {
    return line.countTimes == 1;
}

void insertLine(core::Td& td, const CountLineEntry& line, const std::string& ticket,
                double quantity) {
    db::Statement s(td.db1, InsertLineSql);
    s.setParam("raktar", line.warehouse);
    s.setParam("bizonylat", ticket);
    s.setParam("arukod", text::trim(line.article));
    for (int mode : {FirstCountMode, ControlCountMode, AcceptedMode}) {
        const bool written = isSingleCount(line) || mode == line.mode;
        const std::string n = modeSuffix(mode);
        s.setParam("mennyiseg" + n, written ? quantity : 0.0);
        // A count not entered yet has no recorder: the checks tell a missing count by it.
        s.setParam("rogzito" + n, written ? db::Value(td.LoginUserCode) : db::Value());
    }
    s.execute();
}

// The ticket's rows written: none when the ticket is gone.
std::int64_t updateLine(core::Td& td, const CountLineEntry& line, double quantity) {
    db::Statement s(td.db1, isSingleCount(line) ? UpdateAllCountsSql : updateModeSql(line.mode));
    s.setParam("arukod", text::trim(line.article));
    s.setParam("mennyiseg", quantity);
    s.setParam("rogzito", td.LoginUserCode);
    s.setParam("raktar", line.warehouse);
    s.setParam("bizonylat", line.ticket);
    return s.execute().rowsAffected();
}

// The count the window took, read again under its lock inside the caller's transaction: still
// open, else told. A count posted since is not counted on any more, and one started again
// from empty holds none of the tickets the window shows.
bool countStillOpen(core::Td& td, const std::string& warehouse) {
    if (LockOpenCount(td, warehouse)) return true;
    core::showUserMessage(std::string(CountChangedMessage));
    return false;
}

}  // namespace

std::string QuantityColumn(int mode) {
    return "MENNYISEG" + modeSuffix(mode);
}

std::string RecorderColumn(int mode) {
    return "ROGZITO" + modeSuffix(mode);
}

int EntryModeOf(std::string_view text) {
    const std::string mode = text::trim(text);
    if (mode == "2") return ControlCountMode;
    if (mode == "3") return AcceptedMode;
    return FirstCountMode;
}

bool RefusesSingleCount(int mode, int countTimes) {
    return mode != FirstCountMode && countTimes == 1;
}

std::vector<std::string> EntryLinesStatement() {
    return {
        "Select LELTAR.*, ARU.NEV, ARU.NEV2, ARU.SZKOD From LELTAR left outer join ARU on "
        "LELTAR.ARUKOD = ARU.KOD Where LELTAR.RAKTAR = :raktar Order By BIZONYLAT"};
}

std::string QuantityText(double quantity) {
    return text::formatFloat("######0.##", quantity);
}

std::string CountLineCheck(core::Td& td, const CountLineEntry& line) {
    std::string faults;
    if (!core::IsNumberText(line.quantityText, false)) faults += "A mennyiség rossz.\r";
    const std::string article = text::trim(line.article);
    const bool checkArticle = line.newLine || !text::trim(line.storedArticle).empty();
    if (checkArticle && !core::CodeExists(td, article, "ARU", "KOD", false))
        faults += "Az árukód nincs a törzsben.\r";
    if (!faults.empty() || !checkArticle) return faults;

    db::Statement s(td.db1, OtherTicketInWarehouseSql);
    s.setParam("arukod", article);
    s.setParam("raktar", line.warehouse);
    s.setParam("bizonylat", line.ticket);
    s.open();
    if (!s.fetch()) return {};
    const std::string text = "Ez a cikk már szerepel a " + text::trim(s.value(0).asString()) +
                             " bizonylaton, " + core::VariantToText(s.value(1)) + " mennyiséggel.";
    s.close();
    return text;
}

StoreOutcome StoreCountLine(core::Td& td, const CountLineEntry& line) {
    db::Transaction tx(td.db1);
    if (!countStillOpen(td, line.warehouse)) return {};
    // Checked under the count's lock: an article another workstation has just put on a ticket
    // of the warehouse is found, and is not counted on a second one.
    const std::string faults = CountLineCheck(td, line);
    if (!faults.empty()) {
        core::showUserMessage(faults);
        return {};
    }
    const double quantity = core::ParseNumber(line.quantityText);
    if (!line.newLine) {
        if (updateLine(td, line, quantity) == 0) {
            core::showUserMessage(std::string(CountChangedMessage));
            return {};
        }
        tx.commit();
        return {true, line.ticket};
    }
    // The number and its line are one unit: a line that fails leaves the counter as it was.
    int number = 0;
    const std::string ticket = DrawAddedLine(td, TicketNumberWidth(td), number);
    if (ticket == core::NoDocNumber) return {};
    insertLine(td, line, ticket, quantity);
    tx.commit();
    return {true, ticket};
}

bool DeleteCountLine(core::Td& td, const std::string& warehouse, const std::string& ticket,
                     int mode) {
    if (mode != FirstCountMode) return false;
    if (core::AskChoice(std::string(DeleteQuestion1)) != 0) return false;
    if (core::AskChoice(std::string(DeleteQuestion2)) != 0) return false;
    db::Transaction tx(td.db1);
    if (!countStillOpen(td, warehouse)) return false;
    db::Statement s(td.db1, DeleteLineSql);
    s.setParam("raktar", warehouse);
    s.setParam("bizonylat", ticket);
    s.execute();
    tx.commit();
    return true;
}

std::optional<std::string> OtherTicketOfArticle(core::Td& td, const std::string& article,
                                                const std::string& exceptTicket) {
    db::Statement s(td.db1, OtherTicketSql);
    s.setParam("arukod", article);
    s.setParam("bizonylat", exceptTicket);
    s.open();
    if (!s.fetch()) return std::nullopt;
    std::string ticket = text::trim(s.value(0).asString());
    s.close();
    return ticket;
}

std::string ArticleOnOtherTicketQuestion(const std::string& ticket) {
    return "A most kiválasztott áru már szerepel a " + ticket +
           " bizonylaton.\nBiztosan felviszi még egy leltárjegyre?";
}

}  // namespace zerib::stock
