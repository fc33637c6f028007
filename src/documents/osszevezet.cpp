/*
 * Finds documents whose returns took back everything and closes them together with those returns.
 * The work is split into two calls joined by a work table: PrepareMatching fills it with the
 * documents and their returns, and MatchDocuments reads type and number back from it and updates
 * FORGFEJ and, depending on the mode, FORGSOR. The MatchingMode decides which types pair up and
 * what closing means, so both calls need the same one. The table's name travels in the caller's
 * string from the first call to the second.
 */
#include "osszevezet.h"

#include <vector>

#include "core/altprocnames.h"
#include "core/dat.h"
#include "core/sqlname.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

constexpr const char* kTypeNameSql = "Select NEV From SZ_BIZTIP Where KOD = :kod";

struct LineSum {
    std::string number, warehouse, article;
    double quantity;
};

std::vector<LineSum> documentLines(core::Td& td, const MatchingMode& mode) {
    // The optional filter is a row condition, so it has to stand between the joined WHERE and the
    // closing Group By. The Order By at the end brings the groups of one document together, which
    // the loop in PrepareMatching depends on.
    std::string sql = kMatchingLines;
    sql += '\n';
    if (mode.UnsettledOnly) {
        sql += kMatchingUnsettledLine;
        sql += '\n';
    }
    sql += kMatchingLinesEnd;
    db::Statement s(td.db1, sql);
    s.setParam("ptipus", mode.DocTypeCode);
    s.open();
    std::vector<LineSum> lines;
    while (s.fetch())
        lines.push_back({s.value(0).asString(), s.value(1).asString(), s.value(2).asString(),
                         s.value(3).asDouble()});
    s.close();
    return lines;
}

void createWorkTable(core::Td& td, std::string& workTable) {
    // The name goes into the SQL as text, since a table name cannot be a bound parameter; hence
    // the check before use.
    const std::string name = core::checkedSqlName(core::TempTableName(td.LoginUserCode, "TMP_"));
    const std::string number =
        td.DocNumberSqlType.empty() ? std::string("T_BIZONYLAT") : td.DocNumberSqlType;
    td.db1.executeImmediate("CREATE TABLE " + name + " (TIPUS varchar(3), BIZONYLAT " + number +
                            ", ALAPBIZSZ " + number +
                            ", TELJKELT varchar(10), NETTOFT Integer, UGYFELNEV varchar(60))");
    // Set only once the CREATE has succeeded: after a failure the string is still empty and the
    // next preparation tries to create the table again.
    workTable = name;
    td.SessionTempTables.push_back(name);
}

// The current version of the document and of every return of it.
void listDocument(core::Td& td, const std::string& table, const MatchingMode& mode,
                  const std::string& number) {
    // The INSERT has no column list, so the SELECT must keep the column order of createWorkTable.
    // The two statements below differ only in the column compared: the document is found by its
    // own number, its returns by the base number they carry.
    const std::string insert = "INSERT INTO " + table +
                               " SELECT TIPUS, BIZONYLAT, ALAPBIZSZ, TELJKELT, Cast(NETTOFT as "
                               "Integer), UGYFELNEV FROM FORGFEJ WHERE " +
                               core::StoredVersionCondition("FORGFEJ") + " and TIPUS = :tipus and ";
    db::Statement doc(td.db1, insert + "BIZONYLAT = :bizonylat");
    doc.setParam("tipus", mode.DocTypeCode);
    doc.setParam("bizonylat", number);
    doc.execute();
    db::Statement returns(td.db1, insert + "ALAPBIZSZ = :bizonylat");
    returns.setParam("tipus", mode.ReturnTypeCode);
    returns.setParam("bizonylat", number);
    returns.execute();
}

// Keeps three statements for the whole run and rebinds them for each document. The mode is held by
// reference and must outlive the object.
class Closer {
  public:
    Closer(core::Td& td, const MatchingMode& mode, std::string sors)
        : mode_(mode),
          sors_(std::move(sors)),
          header_(td.db1, kDeactivateHeader),
          lines_(td.db1, kDeactivateLines),
          storno_(td.db1, kStornoOfReturn) {}

    void close(const std::string& type, const std::string& number) {
        std::string stornoNumber;
        // Looked up first, because kStornoOfReturn finds only active headers and closeOne is about
        // to set this one to 'N'.
        if (mode_.MatchedActiveFlag == "N") stornoNumber = stornoOf(type, number);
        closeOne(type, number);
        // A cancelled return goes with its storno, so that the two keep cancelling each other
        // out in the quantities on hand.
        if (!stornoNumber.empty()) closeOne(type, stornoNumber);
    }

  private:
    std::string stornoOf(const std::string& type, const std::string& number) {
        storno_.setParam("tipus", type);
        storno_.setParam("bizonylat", number);
        storno_.open();
        const std::string found = storno_.fetch() ? text::trim(storno_.value(0).asString()) : "";
        storno_.close();
        return found;
    }
    void closeOne(const std::string& type, const std::string& number) {
        header_.setParam("aktiv", mode_.MatchedActiveFlag);
        header_.setParam("sors", sors_);
        header_.setParam("tipus", type);
        header_.setParam("bizonylat", number);
        header_.execute();
        // With the flag 'I' the header update leaves AKTIV as it is and only fills SORS, and the
        // lines stay untouched.
        if (mode_.MatchedActiveFlag != "N") return;
        lines_.setParam("aktiv", mode_.MatchedActiveFlag);
        lines_.setParam("tipus", type);
        lines_.setParam("bizonylat", number);
        lines_.execute();
    }

    const MatchingMode& mode_;
    std::string sors_;
    db::Statement header_, lines_, storno_;
};

}  // namespace

std::string ReturnTypeOf(core::Td& td, const std::string& DocTypeCode) {
    db::Statement s(td.db1, "Select KODPARJA From SZ_BIZTIP Where KOD = :kod");
    s.setParam("kod", DocTypeCode);
    s.open();
    const std::string pair = s.fetch() ? text::trim(s.value(0).asString()) : std::string();
    s.close();
    return pair;
}

std::string WorkTableSelect(const std::string& WorkTable) {
    return "SELECT * FROM " + core::checkedSqlName(WorkTable);
}

int PrepareMatching(core::Td& td, const MatchingMode& Mode, std::string& WorkTable,
                    const MatchingProgress& Progress) {
    if (WorkTable.empty())
        createWorkTable(td, WorkTable);
    else
        db::Statement(td.db1, "DELETE FROM " + core::checkedSqlName(WorkTable)).execute();
    const std::string table = core::checkedSqlName(WorkTable);

    const std::vector<LineSum> lines = documentLines(td, Mode);
    if (Progress.start) Progress.start(static_cast<int>(lines.size()));
    db::Statement returned(td.db1, kReturnedQuantity);
    // The inner loop advances i over the groups of one document, so the outer one has no step of
    // its own.
    for (std::size_t i = 0; i < lines.size();) {
        const std::string& number = lines[i].number;
        bool open = false;
        for (; i < lines.size() && lines[i].number == number; ++i) {
            if (Progress.step) Progress.step();
            // One open group settles the matter, but the rest are still stepped through: the
            // progress total counts groups, and i must reach the next document.
            if (open) continue;
            returned.setParam("ptipus", Mode.ReturnTypeCode);
            returned.setParam("praktar", lines[i].warehouse);
            returned.setParam("parukod", lines[i].article);
            returned.setParam("pbizonylat", number);
            returned.open();
            const double back = returned.fetch() ? returned.value(0).asDouble() : 0.0;
            returned.close();
            // A quantity of 10 with 8 returned keeps the document open; with 10 or 12 returned
            // this group does not.
            open = lines[i].quantity > back;
        }
        if (open) continue;
        listDocument(td, table, Mode, number);
    }
    db::Statement count(td.db1, "SELECT COUNT(*) FROM " + table);
    count.open();
    const int rows = count.fetch() ? static_cast<int>(count.value(0).asInteger()) : 0;
    count.close();
    return rows;
}

void MatchDocuments(core::Td& td, const MatchingMode& Mode, const std::string& WorkTable,
                    const std::string& Today, const MatchingProgress& Progress) {
    struct Row {
        std::string type, number;
    };
    std::vector<Row> rows;
    {
        db::Statement s(td.db1, "SELECT TIPUS, BIZONYLAT FROM " + core::checkedSqlName(WorkTable));
        s.open();
        while (s.fetch())
            rows.push_back({text::trim(s.value(0).asString()), text::trim(s.value(1).asString())});
        s.close();
    }
    if (Progress.start) Progress.start(static_cast<int>(rows.size()));
    db::Transaction transaction(td.db1);
    Closer closer(td, Mode, "Ö.v.:" + td.LoginUserCode + " " + Today);
    for (const Row& row : rows) {
        closer.close(row.type, row.number);
        // Settling also covers the same number under the other type of the pair: a DocTypeCode row
        // closes that number as ReturnTypeCode too, and the reverse. The filled SORS keeps the
        // document out of the next unsettled-only preparation.
        if (Mode.UnsettledOnly)
            closer.close(row.type != Mode.DocTypeCode ? Mode.DocTypeCode : Mode.ReturnTypeCode,
                         row.number);
        if (Progress.step) Progress.step();
    }
    transaction.commit();
}

std::string TypeCaptionOf(core::Td& td, const std::string& code) {
    db::Statement s(td.db1, kTypeNameSql);
    s.setParam("kod", code);
    s.open();
    const std::string name = s.fetch() ? text::trim(s.value(0).asString()) : std::string();
    s.close();
    return code + " " + name;
}

}  // namespace zerib::documents
