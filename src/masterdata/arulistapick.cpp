/*
 * Maintains the hand-picked rows of an article list's work table: it supplies the statements that
 * show, add and remove them and fills the parameters of the add. AddPickedArticle expects a
 * statement made from PickInsertLines and takes the article from the current row of its source.
 * Parameter and column names differ only in case, which is how a value finds its field.
 */
#include "arulistapick.h"

#include "core/dat.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::masterdata {

namespace {

// Searching backwards from position 0 can match only at the start, so VARCHAR(40) fits VARCHAR
// whatever its length.
bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

std::vector<std::string> PickedRowsLines(const std::string& workTable) {
    return {
        "Select KOD, NEV, KESZLET, M_EGYSEG, PARTNERAR, EDEVIZANEM, NEV2, PARTNERKOD, "
        "CSOPORT1, AFAKULCS",
        "From", workTable, "order by KOD"};
}

// Without a MATCHING clause Firebird compares by the primary key, here KOD, so picking an article
// again updates its row. The column list and the value list must keep the same order, and group3
// must agree with ArticleList::HasGroup3 for this table.
std::vector<std::string> PickInsertLines(const std::string& workTable, bool group3,
                                         bool extraColumns) {
    std::vector<std::string> lines = {
        "UPDATE OR INSERT INTO",
        workTable,
        std::string("(NEV, NEV2, KOD, M_EGYSEG, KSHNEV, KSHKOD, EAN, AFAKULCS, CSOPORT1, "
                    "CSOPORT2, ") +
            (group3 ? "CSOPORT3, " : "") + "CS_EGYSEG, CS_EGYSEG2, CS_EGYSEG3,",
        "KEPNEV, SZKOD, GYARIKOD, RAKFOHELY, KESZLET, DEVBESZAR",
        ",DEVIZANEM, BESZAR, MINIMALAR, ENGSZAZ,",
        "AFASZORZO, PARTNERKOD, MGBKOD, LISTAAR, PARTNERAR, AFASAR, EDEVIZANEM",
        ",SULY, BSULY, GY_SULY, GY_BSULY, R_SULY)"};
    if (extraColumns) lines.emplace_back();
    lines.insert(lines.end(),
                 {"VALUES",
                  std::string("(:nev, :nev2, :kod, :m_egyseg, :kshnev, :kshkod, :ean, :afakulcs, "
                              ":csoport1, :csoport2, ") +
                      (group3 ? ":csoport3, " : "") + ":cs_egyseg, :cs_egyseg2, :cs_egyseg3,",
                  ":kepnev, :szkod, :gyarikod, :rakfohely, :keszlet, :devbeszar",
                  ",:devizanem, :beszar, :minimalar, :engszaz,",
                  ":afaszorzo, :partnerkod, :mgbkod, :listaar, :partnerar, :afasar, :edevizanem",
                  ",:suly, :bsuly, :gy_suly, :gy_bsuly, :r_suly)"});
    return lines;
}

// KOD is the key of the work table, so at most one row goes.
std::vector<std::string> PickDeleteLines(const std::string& workTable) {
    return {"DELETE FROM", workTable, "Where KOD = :kod"};
}

void AddPickedArticle(core::Td& td, db::Statement& insert, const db::Dataset& source) {
    // Every article starts from empty parameters: a column of a type not copied gets NULL,
    // never the value of the article added before it.
    insert.clearParams();
    // Follows the statement's own parameters, so csoport3 is filled just when PickInsertLines put
    // it in.
    for (const std::string& name : insert.paramNames()) {
        const db::Field* field = source.FindField(text::toUpper(name));
        if (!field) {
            insert.setParam(name, std::string());
            continue;
        }
        // The type declared in ARU, not that of the source field, decides how the value is passed.
        const std::string type = text::toUpper(td.ColumnSqlType("ARU", text::toUpper(name)));
        if (startsWith(type, "VARCHAR")) {
            insert.setParam(name, field->AsString());
        } else if (startsWith(type, "INTEGER") || startsWith(type, "SMALLINT")) {
            insert.setParam(name, static_cast<long long>(field->AsInteger()));
        } else if (startsWith(type, "FLOAT") || startsWith(type, "DOUBLE PRECISION")) {
            insert.setParam(name, field->AsFloat());
        }
    }
    // Has to follow the loop: it replaces what the source held under these names, and the empty
    // text given to those it lacked, with the zeros InsertStatement also starts from.
    for (const char* number : {"keszlet", "devbeszar", "beszar", "minimalar", "engszaz",
                               "afaszorzo", "listaar", "partnerar", "afasar"})
        insert.setParam(number, 0.0);
    for (const char* empty : {"devizanem", "partnerkod", "edevizanem"})
        insert.setParam(empty, std::string());
    insert.execute();
}

}  // namespace zerib::masterdata
