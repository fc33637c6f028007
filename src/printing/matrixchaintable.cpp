/*
 * Lists a delivery note's lines in the order of a retail chain's own article codes, by way of a
 * work table. ReadChainLines creates the table, copies the lines into it, fills in the chain's
 * codes and then the missing barcodes, and reads the rows back sorted. The order matters: both
 * updates work on the copied rows, and the sort needs the codes in place.
 */
#include "printing/matrixchaintable.h"

#include <array>

#include "core/altprocnames.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "core/sqlname.h"
#include "platform/db/statement.h"
#include "printing/matrixnoteparts.h"

namespace zerib::printing {

// An exact, case-sensitive match; the same group value later serves as :ugyfel in the partner code
// lookup.
bool IsChainGroup(const std::string& group) {
    constexpr std::array<const char*, 4> chains{"METRO", "AUCHAN", "LUTZ", "LUTZROM"};
    for (const char* chain : chains)
        if (group == chain) return true;
    return false;
}

std::string ChainTableCreateSql(const std::string& table) {
    return "CREATE TABLE " + core::checkedSqlName(table) +
           " (ARUKOD T_Arukod, ARUNEV varchar(50), ARUNEV2 varchar(50), INPUTAR Tort, NETTOAR "
           "Tort, MENNYISEG Tort, AFAKULCS varchar(2), AFASZORZO Tort, ENGEDMENY Tort, TETELSOR "
           "integer, EAN varchar(13), ARUEAN varchar(13), KSHKOD varchar(10), M_EGYSEG "
           "varchar(10), PARUKOD varchar(15), SZKOD varchar(20), CS_EGYSEG integer, CS_EGYSEG2 "
           "integer, CS_EGYSEG3 integer, RAKFOHELY varchar(2))";
}

// The INSERT names no columns, so the select list must follow the column order of
// ChainTableCreateSql exactly. The two '' literals fill ARUEAN and PARUKOD.
std::string ChainTableInsertSql(const std::string& table) {
    return "INSERT INTO " + core::checkedSqlName(table) +
           " SELECT FORGSOR.ARUKOD, FORGSOR.ARUNEV, FORGSOR.ARUNEV2, FORGSOR.INPUTAR, "
           "FORGSOR.NETTOAR, FORGSOR.MENNYISEG, FORGSOR.AFAKULCS, FORGSOR.AFASZORZO, "
           "FORGSOR.ENGEDMENY, FORGSOR.TETELSOR, FORGSOR.EAN, '', ARU.KSHKOD, ARU.M_EGYSEG, '', "
           "ARU.SZKOD, ARU.CS_EGYSEG, ARU.CS_EGYSEG2, ARU.CS_EGYSEG3, ARU.RAKFOHELY "
           + core::LinesWithArticles() +
           " WHERE FORGSOR.TIPUS = :tipus AND FORGSOR.BIZONYLAT = :bizonylat "
           "AND FORGSOR.VERZIO = :verzio AND " + core::LineHasArticle();
}

// Takes the newest code not later than :mikortol: with codes from March and June, a May date gets
// the March one. COALESCE turns a missing code into '', so such lines come first in the read,
// ordered among themselves by TETELSOR.
std::string ChainTablePartnerSql(const std::string& table) {
    const std::string name = core::checkedSqlName(table);
    return "UPDATE " + name +
           " T SET PARUKOD = COALESCE((SELECT FIRST 1 ARUIKOD.PARUKOD FROM ARUIKOD "
           "WHERE ARUIKOD.ARUKOD = T.ARUKOD AND ARUIKOD.UGYFEL = :ugyfel "
           "AND ARUIKOD.MIKORTOL <= :mikortol ORDER BY ARUIKOD.MIKORTOL DESC), '')";
}

// Only an empty barcode is filled from the article; one stored on the line stays.
std::string ChainTableBarcodeSql(const std::string& table) {
    return "UPDATE " + core::checkedSqlName(table) +
           " T SET EAN = (SELECT ARU.EAN FROM ARU WHERE ARU.KOD = T.ARUKOD) "
           "WHERE T.EAN IS NULL OR T.EAN = ''";
}

std::string ChainTableReadSql(const std::string& table) {
    return "Select * From " + core::checkedSqlName(table) + " ORDER BY PARUKOD, TETELSOR";
}

std::vector<MatrixRow> ReadChainLines(core::Td& td, const std::string& type,
                                      const std::string& number, int version,
                                      const std::string& group, const std::string& date) {
    const std::string table = core::checkedSqlName(core::TempTableName(td.LoginUserCode, "TMP_"));
    td.db1.executeImmediate(ChainTableCreateSql(table));
    // Listed right after creation and before filling, so the session knows the table even if a
    // later statement fails.
    td.SessionTempTables.push_back(table);
    db::Statement insert(td.db1, ChainTableInsertSql(table));
    insert.setParam("tipus", type);
    insert.setParam("bizonylat", number);
    insert.setParam("verzio", version);
    insert.execute();
    db::Statement partner(td.db1, ChainTablePartnerSql(table));
    partner.setParam("ugyfel", group);
    partner.setParam("mikortol", date);
    partner.execute();
    db::Statement(td.db1, ChainTableBarcodeSql(table)).execute();
    return ReadMatrixRows(td, ChainTableReadSql(table), {});
}

}  // namespace zerib::printing
