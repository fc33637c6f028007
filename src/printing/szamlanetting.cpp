/*
 * Turns the stored lines of a correction invoice into the lines it prints and keeps them in a
 * temporary table. CorrectionWorkTable::fill reads the document's FORGSOR rows, hands warehouse,
 * article, quantity and price to NetCorrectionLines, and inserts one row for each result. A result
 * carries the index of the stored line it stands on, through which the remaining columns are
 * copied. The table is created at the first fill and emptied at later ones, so it holds one
 * document at a time.
 */
#include "printing/szamlanetting.h"

#include "core/altprocnames.h"
#include "core/dat.h"
#include "core/sqlname.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::printing {

namespace {

// The columns the netted line query reads, in the order of the table.
constexpr const char* kCopiedColumns[] = {
    "TIPUS",   "BIZONYLAT", "VERZIO",    "TETELSOR",   "RAKTAR",     "ARUKOD",    "ARUNEV",
    "ARUNEV2", "AFAKULCS",  "AFASZORZO", "EREDET_TIP", "EREDET_BIZ", "HELYESBITO"};

}  // namespace

// Looks one line ahead, so a pair is found only when the new line directly follows the old one. A
// negative line without such a partner, the last line included, passes unchanged.
std::vector<NettedLine> NetCorrectionLines(const std::vector<CorrectionLine>& lines) {
    std::vector<NettedLine> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const CorrectionLine& line = lines[i];
        if (line.quantity >= 0) {
            out.push_back({i, line.quantity, line.price});
            continue;
        }
        const bool paired = i + 1 < lines.size() && lines[i + 1].warehouse == line.warehouse &&
                            lines[i + 1].article == line.article;
        if (!paired) {
            out.push_back({i, line.quantity, line.price});
            continue;
        }
        // With -10 at 100 followed by 10 at 120 the quantity is unchanged, so the result is 10 at
        // 20, worth the difference of 200.
        const double q0 = line.quantity, p0 = line.price;
        const double q1 = lines[i + 1].quantity, p1 = lines[i + 1].price;
        const double oldValue = -q0 * p0;
        NettedLine netted{i + 1, q1, p1 - p0};
        // With -10 at 100 followed by 8 at 110 the quantity becomes -2 and the price (880 - 1000)
        // / -2 = 60, so the line is worth -120. The divisor is not 0 here, as opposite quantities
        // are excluded.
        if (q1 != -q0) {
            netted.quantity = q1 + q0;
            netted.price = p1 == p0 ? p0 : (q1 * p1 - oldValue) / netted.quantity;
        }
        out.push_back(netted);
        // The new line is already in the result; without this step it would print a second time.
        ++i;
    }
    return out;
}

void CorrectionWorkTable::create() {
    const std::string name = core::checkedSqlName(core::TempTableName(td_.LoginUserCode, "TMP_"));
    // The base document's number takes the document numbers' type too, so a wider number
    // than seven characters still fits.
    const std::string number =
        td_.DocNumberSqlType.empty() ? std::string("T_BIZONYLAT") : td_.DocNumberSqlType;
    td_.db1.executeImmediate(
        "CREATE TABLE " + name + " (TIPUS varchar(3), BIZONYLAT " + number +
        ", VERZIO Integer, TETELSOR Integer, RAKTAR varchar(3), ARUKOD T_Arukod, ARUNEV "
        "varchar(50), ARUNEV2 varchar(50), MENNYISEG Tort, INPUTAR Tort, NETTOAR Tort, ENGEDMENY "
        "Tort, AFAKULCS varchar(2), AFASZORZO Tort, EREDET_TIP VARCHAR(3), EREDET_BIZ " +
        number + ", HELYESBITO VARCHAR(1))");
    // Set after the CREATE TABLE, so that if that throws, the next fill tries to create the table
    // again.
    name_ = name;
    td_.SessionTempTables.push_back(name_);
}

std::string CorrectionWorkTable::fill(const DocKey& key) {
    if (name_.empty())
        create();
    else
        db::Statement(td_.db1, "DELETE FROM " + core::checkedSqlName(name_)).execute();
    const std::string table = core::checkedSqlName(name_);

    db::Statement read(
        td_.db1, "SELECT * FROM FORGSOR WHERE " + DocKeyCondition(key) + " ORDER BY TETELSOR");
    const std::vector<std::string> names = key.paramNames();
    const std::vector<db::Value> values = key.paramValues();
    for (std::size_t i = 0; i < names.size(); ++i) read.setParam(names[i], values[i]);
    read.open();
    std::vector<std::vector<db::Value>> stored;
    // Filled in step with stored, because NettedLine::source indexes both.
    std::vector<CorrectionLine> lines;
    while (read.fetch()) {
        std::vector<db::Value> row;
        for (const char* column : kCopiedColumns) row.push_back(read.value(column));
        stored.push_back(std::move(row));
        lines.push_back({text::trim(read.value("RAKTAR").asString()),
                         text::trim(read.value("ARUKOD").asString()),
                         read.value("MENNYISEG").asDouble(), read.value("NETTOAR").asDouble()});
    }
    read.close();

    std::string columns, params;
    for (const char* column : kCopiedColumns) {
        columns += std::string(column) + ", ";
        params += ":" + std::string(column) + ", ";
    }
    // The netted price goes into both price columns with a discount of 0, as it is already net.
    db::Statement insert(td_.db1, "INSERT INTO " + table + " (" + columns +
                                      "MENNYISEG, INPUTAR, NETTOAR, ENGEDMENY) VALUES (" + params +
                                      ":mennyiseg, :ar, :ar, 0)");
    for (const NettedLine& line : NetCorrectionLines(lines)) {
        for (std::size_t c = 0; c < std::size(kCopiedColumns); ++c)
            insert.setParam(kCopiedColumns[c], stored[line.source][c]);
        insert.setParam("mennyiseg", line.quantity);
        insert.setParam("ar", line.price);
        insert.execute();
    }
    return table;
}

}  // namespace zerib::printing
