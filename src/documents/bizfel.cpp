/*
 * Prepares the entry of a document: the statement that loads its lines, the temporary number, the
 * caption, the values its types put into EntryState, the order of the lines and the statements
 * that write rows back. ChooseLineOrder supplies the text for the last element of kSelectLines, so
 * its orders depend on the aliases S and ARU used there. ConfigureRowWrites derives the write
 * statements from the field definitions of the query, which must therefore be known before it is
 * called. The other functions only compute values or read the database; what they find goes back
 * to the caller or into the state passed in.
 */
#include "bizfel.h"

#include <algorithm>

#include "core/dat.h"
#include "documents/dat2editor.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

// A line whose warehouse or VAT code has no row stays in the list (left joins); a line
// without its article cannot be written.
const std::vector<std::string> kSelectLines = {
    "Select D.KOMMENT, S.*, S.NETTOAR * (1 + S.AFASZORZO) BRUTTOAR,",
    "  cast(0 as double precision) MINIMAR, S.MENNYISEG ORIGINAL, S.RAKTAR O_RAKTAR,",
    "  S.ARUKOD O_ARUKOD, ARU.NEV, ARU.NEV2, ARU.AFAKULCS ARUAFAKULCS, ARU.JELLEG,",
    "  ARU.GYARIKOD, ARU.SZKOD, cast('' as varchar(13)) ARUEAN, ARU.CS_EGYSEG, ARU.CS_EGYSEG2,",
    "  ARU.CS_EGYSEG3, SZ_RAKTAR.NEV RAKTARNEV, ARU.RAKFOHELY, SZ_ADO.ERTEK,",
    "  S.INPUTAR * ((100 - S.ENGEDMENY) / 100) ENGAR, cast(0 as double precision) TORZSAR,",
    "  cast(0 as double precision) TORZSENG, cast(0 as double precision) DEVARAKCIO",
    "From FORGSOR S",
    "  left join FORGSORDUMA D on D.TIPUS = S.TIPUS and D.BIZONYLAT = S.BIZONYLAT",
    "    and D.VERZIO = S.VERZIO and D.TETELSOR = S.TETELSOR",
    "  join ARU on ARU.KOD = S.ARUKOD",
    "  left join SZ_RAKTAR on SZ_RAKTAR.KOD = S.RAKTAR",
    "  left join SZ_ADO on SZ_ADO.KOD = ARU.AFAKULCS",
    "Where S.BIZONYLAT = :bizonylat and S.TIPUS = :tipus",
    "Order by S.TETELSOR"};

// The substring stops after five characters, so "24001234" gives "TR00123" too, and a number of
// two characters or fewer gives a bare "TR". ChoiceHeaderLines leaves out numbers that begin with
// this prefix, which keeps temporary documents from being offered as a base.
std::string TemporaryDocNumber(std::string_view drawn) {
    return "TR" + std::string(drawn.size() > 2 ? drawn.substr(2, 5) : std::string_view());
}

std::string CashPayMode(core::Td& td) {
    db::Statement s(td.db1, kSelectCashPayMode);
    s.open();
    // Without a matching method the code is "1", the same value EntryState starts with. Otherwise
    // the lowest KOD wins, because the statement orders by it.
    if (!s.fetch()) return "1";
    const int index = s.fieldIndex("KOD");
    return text::trim(s.value(index).asString());
}

std::string EntryCaption(std::string_view typeName, bool isNew, std::string_view baseNumbers,
                         std::string_view docNumber) {
    std::string caption = "Bizonylatok felvitele * " + std::string(typeName) + " * ";
    caption += isNew ? std::string("Új bizonylat") : "Módosítás: " + std::string(baseNumbers) + " ";
    return caption + " (" + std::string(docNumber) + ")";
}

// Only the fields that follow from the two types are written; the rest of the state stays as it
// was. The base's price column and currency are copied straight from its row, while those of the
// document's type go through PriceColumn and DefaultCurrency, so the two sides can differ for the
// same type.
void ApplyDocTypes(EntryState& st, const DocType& base, const std::string& basePriceColumnName,
                   const DocType& type, const std::string& priceColumnName,
                   bool hasPriceFormCurrency) {
    st.BasePairTypeCode = base.KODPARJA;
    st.BasePriceColumn = base.DEFAULT_AR;
    st.BaseDirection = Direction(base);
    st.BaseCurrency = base.DOSKOD3;
    st.BasePriceColumnName = basePriceColumnName;
    st.PriceColumn = PriceColumn(type);
    st.Direction = Direction(type);
    st.PriceColumnName = priceColumnName;
    st.DefaultCurrency = DefaultCurrency(type, hasPriceFormCurrency);
    st.NonIncomingType = NonIncomingType(type);
}

LineOrderChoice ChooseLineOrder(core::Td& td, std::string_view docType, std::string_view baseType,
                                std::string_view baseNumbers) {
    // Only the first of the base documents counts: "12,13" gives "12". A list without a comma is
    // taken whole, and an empty one gives an empty number, which the reservation test below relies
    // on.
    const std::string firstBase = [&] {
        const std::string list(baseNumbers);
        return text::trim(list.substr(0, list.find(',')));
    }();
    const bool reservation =
        (baseType == "EBF" && docType == "EBS") || (docType == "EBF" && !firstBase.empty());
    if (text::trim(td.CegValue("KOD")) == "DROVIK" && reservation) {
        LineOrderChoice choice;
        // An aggregate without grouping returns a row even when no document matches, and its value
        // is then null. That is why the null test is needed besides the fetch.
        db::Statement customer(td.db1,
                               "Select max(UGYFELKOD) UGYFELKOD From FORGFEJ Where TIPUS = :tipus "
                               "and BIZONYLAT = :bizonylat");
        customer.setParam("tipus", baseType);
        customer.setParam("bizonylat", firstBase);
        customer.open();
        const std::string code =
            customer.fetch() && !customer.value(0).isNull() ? customer.value(0).asString() : "";
        customer.close();
        db::Statement groups(td.db1, "Select CSOPORT, CSOPORT2 From UGYFEL Where KOD = :kod");
        groups.setParam("kod", code);
        groups.open();
        std::pair<std::string, std::string> found;
        if (groups.fetch())
            found = {groups.value(0).isNull() ? "" : text::trim(groups.value(0).asString()),
                     groups.value(1).isNull() ? "" : text::trim(groups.value(1).asString())};
        groups.close();
        // The groups are set even when the customer was not found, as two empty texts. The caller
        // can so tell "looked up, nothing there" from the ordinary case below, where the optional
        // is empty.
        choice.customerGroups = found;
        choice.orderBy =
            found.first == "KIKA" ? "Order by S.TETELSOR" : "Order by ARU.RAKFOHELY, S.ARUNEV";
        return choice;
    }
    return {baseType == "BIR" ? "Order by S.ARUKOD,S.TETELSOR" : "Order by S.TETELSOR", {}};
}

void ConfigureRowWrites(core::Td& td, db::Query& query, db::UpdateSql& writes,
                        std::string_view table) {
    std::vector<std::string> columns;
    // A field is written only if it comes from this table under its own name. In kSelectLines this
    // drops ARU.NEV, which belongs to another table, and O_RAKTAR, which is RAKTAR under a second
    // name and would otherwise end up as a column the table does not have.
    for (const db::FieldDef& def : query.FieldDefs())
        if (text::toUpper(def.relation) == text::toUpper(table) && def.column == def.Name &&
            !DatabaseWrittenColumn(def.Name))
            columns.push_back(def.Name);
    int keyCount = 0;
    std::string keyList;
    td.PrimaryKeyFields(table, keyCount, keyList);
    std::vector<std::string> keys;
    // Splits the comma-separated key list; blank pieces are dropped, so a stray comma adds no
    // empty key.
    for (std::size_t start = 0; start <= keyList.size();) {
        std::size_t end = keyList.find(',', start);
        if (end == std::string::npos) end = keyList.size();
        const std::string key = text::trim(keyList.substr(start, end - start));
        if (!key.empty()) keys.push_back(key);
        start = end + 1;
    }
    // Key columns appear in the SET part as well, so the row is found by the values it had before
    // the edit. For TIPUS and BIZONYLAT the condition reads "TIPUS = :OLD_TIPUS AND BIZONYLAT =
    // :OLD_BIZONYLAT". The table needs a primary key, since nothing else identifies the row.
    std::string condition;
    for (const std::string& key : keys)
        condition += (condition.empty() ? "" : " AND ") + key + " = :OLD_" + key;

    std::string assignments, names, values;
    // The three lists grow in step, so the n-th name and the n-th value of the insert belong to
    // the same column. Parameters carry the field names.
    for (const std::string& column : columns) {
        const std::string sep = names.empty() ? "" : ", ";
        assignments += sep + column + " = :" + column;
        names += sep + column;
        values += sep + ":" + column;
    }
    const std::string name(table);
    writes.ModifySQL().Assign({"UPDATE " + name + " SET " + assignments, "WHERE " + condition});
    writes.InsertSQL().Assign(
        {"INSERT INTO " + name + " (" + names + ")", "VALUES (" + values + ")"});
    writes.DeleteSQL().Assign({"DELETE FROM " + name, "WHERE " + condition});
    // The query is given the address of writes, which stays the caller's object and has to live as
    // long as the query writes through it.
    query.SetUpdateObject(&writes);
}

}  // namespace zerib::documents
