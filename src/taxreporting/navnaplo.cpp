/*
 * Creates the database objects of the journal at connect and then inserts, settles and counts its
 * rows. AddOnlineReportJournal must be called early, because MarkOnlineReportPending and
 * SettleOnlineReportPending use NAVNAPLO without looking for it, while CountUnreportedInvoices
 * checks first. A row starts with RENDEZVE 'N' and turns to 'I' when settled; nothing here deletes
 * it. The statements filter on kNoXmlEvent, so rows of other events in the same table are neither
 * settled nor counted.
 */
#include "navnaplo.h"

#include <string>

#include "core/dat.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::taxreporting {

namespace {

// Must not exceed the width of SZOVEG in kCreateTable: Firebird raises an error for a longer text
// instead of cutting it, and the pending row would be lost.
constexpr std::size_t kReasonWidth = 250;

constexpr const char* kCreateGenerator = "CREATE GENERATOR GEN_NAVNAPLO";
// The domains T_BIZONYLAT and T_JEL must already exist in the database, since nothing here creates
// them.
constexpr const char* kCreateTable =
    "CREATE TABLE NAVNAPLO (\n"
    "  ID         INTEGER NOT NULL,\n"
    "  IDOPONT    VARCHAR(19),\n"
    "  JUZER      VARCHAR(3),\n"
    "  TIPUS      VARCHAR(3),\n"
    "  BIZONYLAT  T_BIZONYLAT,\n"
    "  VERZIO     INTEGER,\n"
    "  SZAMLASZAM VARCHAR(30),\n"
    "  ESEMENY    VARCHAR(10),\n"
    "  SZOVEG     VARCHAR(250),\n"
    "  RENDEZVE   T_JEL DEFAULT 'N',\n"
    "  CONSTRAINT PK_NAVNAPLO PRIMARY KEY (ID)\n"
    ")";
// Numbers a row only when no positive ID is given. kInsertPending depends on this by passing 0;
// without the trigger its second insert would break the primary key.
constexpr const char* kCreateTrigger =
    "CREATE TRIGGER NAVNAPLO_ID FOR NAVNAPLO\n"
    "ACTIVE BEFORE INSERT POSITION 0\n"
    "AS\n"
    "BEGIN\n"
    "  IF (NEW.ID IS NULL OR NEW.ID <= 0) THEN\n"
    "    NEW.ID = GEN_ID(GEN_NAVNAPLO, 1);\n"
    "END";

// Firebird stores unquoted names in upper case, so the names in these catalogue queries must be
// written in upper case to match.
constexpr const char* kGeneratorExists =
    "SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_NAVNAPLO'";
constexpr const char* kTriggerExists =
    "SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'NAVNAPLO_ID'";

// The order of writing of document headers (also in the schema scripts).
constexpr const char* kCreateOrderGenerator = "CREATE GENERATOR GEN_IRASREND";
// The column has no default: headers stored before it was added keep NULL in it.
constexpr const char* kCreateOrderColumn = "ALTER TABLE FORGFEJ ADD IRASREND INTEGER";
// Unlike NAVNAPLO_ID this sets the value unconditionally, so a number supplied by the insert, for
// instance in a copied row, is replaced by a fresh one. Updates leave it alone.
constexpr const char* kCreateOrderTrigger =
    "CREATE TRIGGER FORGFEJ_IRASREND FOR FORGFEJ\n"
    "ACTIVE BEFORE INSERT POSITION 10\n"
    "AS\n"
    "BEGIN\n"
    "  NEW.IRASREND = GEN_ID(GEN_IRASREND, 1);\n"
    "END";
constexpr const char* kOrderGeneratorExists =
    "SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_IRASREND'";
constexpr const char* kWritingOrderColumnExists =
    "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'FORGFEJ'"
    " AND RDB$FIELD_NAME = 'IRASREND'";
constexpr const char* kOrderTriggerExists =
    "SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'FORGFEJ_IRASREND'";

// The printed number is looked up from the header while inserting, so the header must be stored
// before the mark is made; otherwise SZAMLASZAM becomes NULL.
constexpr const char* kInsertPending =
    "INSERT INTO NAVNAPLO (ID, IDOPONT, JUZER, TIPUS, BIZONYLAT, VERZIO, SZAMLASZAM, ESEMENY,"
    " SZOVEG, RENDEZVE)"
    " VALUES (0, :idopont, :juzer, :tipus, :bizonylat, :verzio,"
    " (SELECT SZAMLASZAM FROM FORGFEJ"
    " WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat AND VERZIO = :verzio),"
    " :esemeny, :szoveg, 'N')";
// Closes the open rows of the version together, however often it was marked. With none open it
// changes nothing and raises no error.
constexpr const char* kSettlePending =
    "UPDATE NAVNAPLO SET RENDEZVE = 'I'"
    " WHERE ESEMENY = :esemeny AND TIPUS = :tipus AND BIZONYLAT = :bizonylat"
    " AND VERZIO = :verzio AND RENDEZVE = 'N'";
// DISTINCT makes a version marked repeatedly count once: two open rows of one version and one of
// another give 2.
constexpr const char* kCountUnreported =
    "SELECT COUNT(*) FROM (SELECT DISTINCT TIPUS, BIZONYLAT, VERZIO FROM NAVNAPLO"
    " WHERE ESEMENY = :esemeny AND RENDEZVE = 'N')";

bool countIsPositive(core::Td& td, const char* sql) {
    db::Statement count(td.db1, sql);
    count.open();
    return count.fetch() && count.value(0).asInteger() > 0;
}

// Runs the DDL unless the object is there. Two workstations connecting to an older database
// at once both try; the one that loses finds the object made by the other.
template <typename Exists>
void createUnlessPresent(core::Td& td, const char* ddl, Exists exists) {
    // The check may run twice, so it must ask the database each time; a remembered answer would
    // turn a lost race into an error.
    if (exists()) return;
    try {
        td.db1.executeImmediate(ddl);
    } catch (const db::DatabaseError&) {
        if (!exists()) throw;
    }
}

}  // namespace

void CreateOnlineReportJournal(core::Td& td) {
    // The generator and the table precede the trigger, which refers to both. A failure in these
    // three steps goes on to the caller, unlike one in the order of writing below.
    createUnlessPresent(td, kCreateGenerator,
                        [&] { return countIsPositive(td, kGeneratorExists); });
    createUnlessPresent(td, kCreateTable, [&] { return td.TableExists("NAVNAPLO"); });
    createUnlessPresent(td, kCreateTrigger, [&] { return countIsPositive(td, kTriggerExists); });
    // The order of writing is added where it can be: a database whose document table another
    // workstation holds busy gets it at a later connect, and the chain of modifications falls
    // back on the documents' dates and times meanwhile.
    try {
        // One try covers the three steps because each later one needs the earlier: the trigger
        // uses both the generator and the column. A failure skips the rest, and the next connect
        // resumes at the first object still missing.
        createUnlessPresent(td, kCreateOrderGenerator,
                            [&] { return countIsPositive(td, kOrderGeneratorExists); });
        createUnlessPresent(td, kCreateOrderColumn, [&] { return HasWritingOrder(td); });
        createUnlessPresent(td, kCreateOrderTrigger,
                            [&] { return countIsPositive(td, kOrderTriggerExists); });
    } catch (const db::DatabaseError&) {
    }
}

bool HasWritingOrder(core::Td& td) {
    return countIsPositive(td, kWritingOrderColumnExists);
}

void AddOnlineReportJournal(core::Td& td) {
    // The callback holds td by reference, so td must live as long as the connection can still call
    // it.
    td.db1.addAfterConnect([&td](db::Connection&) { CreateOnlineReportJournal(td); });
}

void MarkOnlineReportPending(core::Td& td, std::string_view DocType, std::string_view DocNumber,
                             int Version, std::string_view Reason) {
    db::Statement insert(td.db1, kInsertPending);
    insert.setParam("idopont", text::formatDateTime("yyyy.mm.dd hh:nn:ss", text::now()));
    insert.setParam("juzer", td.LoginUserCode);
    insert.setParam("tipus", DocType);
    insert.setParam("bizonylat", DocNumber);
    insert.setParam("verzio", Version);
    insert.setParam("esemeny", kNoXmlEvent);
    insert.setParam("szoveg", text::leftChars(Reason, kReasonWidth));
    insert.execute();
}

void SettleOnlineReportPending(core::Td& td, std::string_view DocType, std::string_view DocNumber,
                               int Version) {
    db::Statement settle(td.db1, kSettlePending);
    settle.setParam("esemeny", kNoXmlEvent);
    settle.setParam("tipus", DocType);
    settle.setParam("bizonylat", DocNumber);
    settle.setParam("verzio", Version);
    settle.execute();
}

int CountUnreportedInvoices(core::Td& td) {
    // Without the table the count is 0 rather than a database error, so the summary can be asked
    // for before the journal exists.
    if (!td.TableExists("NAVNAPLO")) return 0;
    db::Statement count(td.db1, kCountUnreported);
    count.setParam("esemeny", kNoXmlEvent);
    count.open();
    return count.fetch() ? static_cast<int>(count.value(0).asInteger()) : 0;
}

}  // namespace zerib::taxreporting
