#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/datsettings.h"
#include "core/docentry.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

// The main data module: the connections, the session settings, the datasets that every
// subsystem shares, and the routines through which forms run statements and write rows.
//
// Row-write protocol: an editable list is a query in cached-update mode with an update
// object. Its BeforePost handler runs the form's checks and ends with PostViaUpdateSQL, its
// BeforeDelete handler with DeleteViaUpdateSQL; these write the row at once, one statement
// that commits by itself. A failed write shows its message and stops the post or delete
// silently, the row staying as it was for the user to correct.
namespace zerib::core {

class Td : public DatGlobals {
  public:
    // The settings at their start values, the shared lists, the datasets; nothing connected.
    Td();
    ~Td();
    Td(const Td&) = delete;
    Td& operator=(const Td&) = delete;

    // ---- connections
    db::Connection db1{"d_zerib"};       // the shared database
    db::Connection tavoli{"d_remote"};   // a remote warehouse's database
    db::Connection regi{"d_zerib_old"};  // a closed year's database
    db::Connection ttorzs{"d_ttorzs"};   // where master data are replicated

    // ---- shared lists
    // The hints of every data navigator: first, prior, next, last, insert, delete, edit,
    // post, cancel, refresh.
    std::vector<std::string> NavigatorHints;
    // Temporary tables made during the session; shutdown drops them.
    std::vector<std::string> SessionTempTables;
    // The lines of the error report being assembled.
    std::vector<std::string> ErrorLogLines;
    // What the document in entry (one per workstation) consumes of its sources when stored:
    // set by the entry's start from its opener, read by the entry's store.
    SourceConsumption EntryConsumption;

    // ---- datasets, all on db1
    // own company and sites
    db::Query q_ceg{db1, "q_ceg"};
    db::Query q_sz_thely{db1, "q_sz_thely"};
    db::Query q_sz_raktar{db1, "q_sz_raktar"};
    db::Query q_navonline{db1, "q_navonline"};
    // document types, users
    db::Query q_sz_biztip{db1, "q_sz_biztip"};
    db::Query Q_biztip{db1, "Q_biztip"};
    db::Query q_szbiztip{db1, "q_szbiztip"};
    db::Query q_sz_Juzer{db1, "q_sz_Juzer"};
    // every VAT code, held open for the look-ups along their validity chain
    db::Query q_sz_ado{db1, "q_sz_ado"};
    // free statements: look-ups, code lists, labels, scratch
    db::Query q_szotvan{db1, "q_szotvan"};
    db::Query q_kodok{db1, "q_kodok"};
    db::Query q_labels{db1, "q_labels"};
    db::Query q_tmp{db1, "q_tmp"};
    // one document version
    db::Query q_forgfej{db1, "q_forgfej"};
    db::Query q_forgsor{db1, "q_forgsor"};
    db::Query q_forgveg{db1, "q_forgveg"};
    db::Query q_forgfej1{db1, "q_forgfej1"};
    db::Query q_forgfejeredeti{db1, "q_forgfejeredeti"};
    db::Query q_forgsormaxtetelsor{db1, "q_forgsormaxtetelsor"};
    db::Query q_forgsorpar{db1, "q_forgsorpar"};
    // posting a line into the book stock: the line, its stock row (read with a row lock), the
    // row's insert and update (the stock table's name on a line of its own), the article's
    // kind, the price list, the line's average cost
    db::Query q_forgsor1{db1, "q_forgsor1"};
    db::Query q_keszlet1{db1, "q_keszlet1"};
    db::Query qi_keszlet{db1, "qi_keszlet"};
    db::Query qu_keszlet1{db1, "qu_keszlet1"};
    db::Query q_sz_jelleg{db1, "q_sz_jelleg"};
    db::Query q_ar{db1, "q_ar"};
    db::Query qu_forgsor1{db1, "qu_forgsor1"};
    db::Query qu_forgfej{db1, "qu_forgfej"};
    db::Query qu_forgfejpld{db1, "qu_forgfejpld"};
    // writing documents: every column a parameter of its own name; a parameter not set
    // writes NULL
    db::Query qi_forgfej{db1, "qi_forgfej"};
    db::Query qi_forgsor{db1, "qi_forgsor"};
    db::Query qi_forgveg{db1, "qi_forgveg"};
    db::Query qi_forgfejduma{db1, "qi_forgfejduma"};
    // cancelling a document: the lines whose book stock is reversed (article, warehouse)
    db::Query q_stornocikk{db1, "q_stornocikk"};
    // reworking an order after a reservation: the order version's lines, the quantity the
    // reservation took of an article, and the inserts of the next order version (the columns
    // a new order version leaves empty are not named)
    db::Query q_osszeredeti{db1, "q_osszeredeti"};
    db::Query q_sforgsor{db1, "q_sforgsor"};
    db::Query qi_forgfejm{db1, "qi_forgfejm"};
    db::Query qi_forgsorm{db1, "qi_forgsorm"};
    // finance, articles, run-time panels
    db::Query q_penzugy{db1, "q_penzugy"};
    db::Query q_aruikod{db1, "q_aruikod"};
    db::Query q_aru{db1, "q_aru"};
    db::Query qi_aru{db1, "qi_aru"};
    db::Query q_pvezerlo{db1, "q_pvezerlo"};
    // prices: the template of the price rows' columns, never opened; the price rules are
    // set on its fields and copied by name onto the datasets that edit price rows
    db::Query q_artorzs{db1, "q_artorzs"};
    // schema probes
    db::Query q_IBfielddef{db1, "q_IBfielddef"};
    db::Query q_IBDomain{db1, "q_IBDomain"};
    db::Query q_IBtablekeys{db1, "q_IBtablekeys"};
    db::Query q_ibnotnull{db1, "q_ibnotnull"};
    db::Query Q_IBFKeys{db1, "Q_IBFKeys"};

    // ---- running statements and writing rows (datwrite.cpp)
    // Closes the query, sets the named parameters to the values (two lists of equal
    // length), then executes the statement (exec) or opens it. The bound controls stay
    // quiet meanwhile. Errors pass to the caller.
    static void OpenQueryParams(db::Query& query, const std::vector<std::string>& paramNames,
                                bool exec, const std::vector<db::Value>& paramValues);
    // Closes and opens the query, the bound controls quiet meanwhile.
    static void ReopenQuery(db::Query& query);
    // The last step of a BeforePost handler: runs the update object's insert statement for
    // a new row, its modify statement for an edited one. A failure shows "Hiba: " and its
    // explanation and raises SilentAbort, so the row stays in insert or edit.
    static void PostViaUpdateSQL(db::Dataset& dataset);
    // The last step of a BeforeDelete handler: asks first when confirm, then runs the
    // delete statement. A refusal or a failure raises SilentAbort after its message.
    static bool DeleteViaUpdateSQL(db::Dataset& dataset, bool confirm);
    // Fills the three statements of the query's update object from its columns, keyed by
    // the table's primary key (keyCount in: the number of leading columns that key a table
    // without one; out: the key's length). With logQuery, its fourth line becomes the
    // modify statement's condition line.
    void BuildUpdateSQL(std::string_view tableName, db::Query& query, int& keyCount,
                        db::Query* logQuery = nullptr);
    // What a NULL text column of the source becomes in the target's parameter.
    enum class NullText {
        // NULL: a copied document keeps what its source says (a flag never set stays unset, so
        // a reader asking "is null" reads the copy as it reads the source).
        Kept,
        // '': the master-data replication writes the target's rows as its change queue
        // carries them, and the queue carries a NULL text as ''.
        Empty
    };
    // Closes target and copies every field of source's current row into target's parameter
    // of the same name; a NULL number becomes 0, a NULL Boolean false, a NULL text as nullText
    // says.
    static void CopyFieldsToParams(db::Query& target, const db::Dataset& source,
                                   NullText nullText = NullText::Kept);

    // ---- connections and schema probes (datconnect.cpp)
    // The user and password of every connection: the environment (ZERIB_DB_USER,
    // ZERIB_DB_PASSWORD), else the configuration (DBUSERNAME, DBPASSWORD), else SYSDBA and the
    // installation's default password. The embedded engine checks no password.
    void ReadDatabaseLogin();
    // Closes db1 and gives it the configured database (DBSERVER, else the alias DBALIAS: a
    // file path, "host/port:path" or a name the engine's aliases know) with the user and
    // password (ReadDatabaseLogin); does the same for tavoli when a remote database is
    // configured. Opens nothing; a configuration that names no database raises IniFileError.
    void PrepareConnections();
    // Runs at every connect of db1: the own-company row in force, the own site, the width of
    // document numbers, the schema probes that switch features on and off. A failure fails
    // the connect.
    void db1AfterConnect();
    // The working year: the configured one, else the own company's AKTUALISEV, trimmed. A
    // year that is not four digits raises IniFileError naming the key.
    void SettleWorkingYear();
    // A column of the own-company row in force as text; empty when CEG has no such column or
    // no row.
    std::string CegValue(std::string_view column) const;
    // The flags that the configuration and the schema settle together once the user is known:
    // environment product fee, wage handover, EDI.
    void RefineFlagsAtLogin();
    // Customer own prices, series invoicing and EKAER, by the tables they need.
    void RefineTableFlags();
    // Whether some active user has a default cash desk of their own.
    void SettleCashDeskPerUser();

    // ---- own company (datceg.cpp)
    // AfterOpen of q_ceg: DocNumberMask := the BIZSZMASK of the row in force, or
    // DefaultDocNumberMask when CEG has no such column or it is blank; CegHasMikortol := CEG
    // has a MIKORTOL column.
    void q_cegAfterOpen(db::Dataset& dataset);

    // ---- schema metadata (datschema.cpp)
    bool TableExists(std::string_view tableName);
    bool HasTable(std::string_view tableName) { return TableExists(tableName); }
    // Whether the column exists; its declared character length, whether it takes no NULL,
    // and its type by SQL name. A missing column: length 0, type "nil".
    bool ColumnInfo(std::string_view tableName, std::string_view columnName, int& length,
                    bool& notNull, std::string& typeName);
    // "VARCHAR(n)", "INTEGER", "DOUBLE PRECISION"...; "-" when the column does not exist.
    std::string ColumnSqlType(std::string_view tableName, std::string_view columnName);
    bool DomainNotNull(std::string_view domainName);
    // VARYING -> VARCHAR, LONG -> INTEGER, SHORT -> SMALLINT; others unchanged.
    static std::string IbTypeToSqlName(std::string_view systemTypeName);
    // "VARCHAR", "SMALLINT", "INTEGER", "BOOLEAN", "FLOAT", "BLOB", "MEMO" or "Unknown".
    static std::string FieldTypeName(db::FieldType type);
    // The primary key's columns as a comma list and their number. A table without one
    // keeps the keyCount given and reports its first keyCount columns.
    void PrimaryKeyFields(std::string_view tableName, int& keyCount, std::string& fields);
    // Appends "," + name for each NOT NULL and each foreign-key column that fields does not
    // hold yet.
    void RequiredAndForeignKeyFields(std::string_view tableName, std::string& fields);
    // Adds the chosen columns (a comma list) of a table to a work table being created: one
    // line ", NAME type" per text, integer or floating column to query's SQL, the same to
    // columnDefs, and "," + table + "." + name to selectColumns. Other types are left out.
    void AppendColumnDefs(std::string_view columns, std::string_view tableName,
                          std::string& selectColumns, std::string& columnDefs, db::Query& query);
    // BeforeOpen of q_forgfej: the invoice and delivery-note numbers as wide as their
    // columns, the document numbers as wide as DocNumberWidth.
    void q_forgfejBeforeOpen(db::Dataset& dataset);
    // BeforeOpen of the other datasets that show a document number: BIZONYLAT (or the
    // named field holding a document number) as wide as DocNumberWidth.
    void sizeDocNumberField(db::Dataset& dataset, std::string_view field = "BIZONYLAT");

    // ---- dataset helpers (datdatasets.cpp)
    // In browse state: a new row holding the current row's values, left in insert state.
    static void DuplicateRecord(db::Dataset& dataset);
    // Reopens a document list and its lines and stands on the document (the first row when
    // it is not listed).
    static void ReopenAndLocateDoc(db::Dataset& master, db::Query& detail, std::string_view docType,
                                   std::string_view docNumber);

  private:
    void setStatements();
    void declarePriceTemplate();
};

// The program's one data module, set while it exists.
extern Td* d;

// Why a row may not be deleted: another table names it ("Nem törölhető, mert szerepel a(z) " +
// table + " táblában."), as a delete refused by the engine's foreign key tells it too.
std::string InUseRefusal(std::string_view table);

}  // namespace zerib::core
