#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/value.h"

// Master-data change propagation. The sites of a company keep their master data in step: a
// stored master-data row goes straight on to the master-data target database (TAVOLITORZS,
// the connection Td::ttorzs) when that can be reached, and otherwise waits in the change
// queue TEXPORT of the own database, from which the inter-site export writes its scripts.
namespace zerib::db {
class Dataset;
class Query;
}  // namespace zerib::db

namespace zerib::core {

class Td;

// Passes on the row the dataset stands on, which the caller has just stored in its own
// database. command is the dataset state the row was stored from: "I" a new row, "U" a
// changed row, "?" another state, "" the code-table editor. keyValues are the values of the
// table's primary-key columns in key order, as they were before the change; only "U" uses
// them. Without a target database (MasterExportDbPath empty) nothing happens.
//
// The target is opened on first use with the program's database user and password. When it
// cannot be reached or refuses the row, the change is queued in TEXPORT instead; that is no
// error. A change that can neither be written nor queued (no TEXPORT, a row wider than
// TEXPORT, key values that do not match the table's key, a refused queue row) goes to the
// error handler (ReportException) and its error file. Nothing is raised to the caller, whose
// row is already stored.
//
// While earlier changes of the table wait in TEXPORT unsent, a change is queued behind them
// rather than written to the target: the next send would otherwise carry the older change there
// after the newer one.
//
// Call it after the row is committed. The target has a connection of its own and cannot
// take part in a transaction of the own database, so a row sent from inside one could reach
// the other sites and then be rolled back here. While a db::Transaction is active on td.db1
// the target is therefore left alone and the change is queued in TEXPORT inside that
// transaction: it is committed or rolled back with the caller's rows and reaches the other
// sites with the next export.
//
// A queued edit ("U") carries the key and only the columns the edit changed: the columns
// named in changedColumns when given, else those whose value differs from the old value of a
// dataset still in edit (every column of a dataset read afresh). A row edited at two sites
// between two sends thus ends with both edits at both sites where they touch other columns.
void ReplicateMasterRecord(Td& td, std::string_view TableName, std::string_view Command,
                           const db::Dataset& DataSet, const std::vector<std::string>& KeyValues,
                           const std::vector<std::string>* ChangedColumns = nullptr);

// Master rows deleted reach the other sites as their writes do. Made before the delete, inside
// its transaction, it reads the key columns alone (in the table's key order, as the change queue
// names a row) of the rows the condition selects (a text after "WHERE" with its parameters),
// or of the one row the dataset stands on; Replicate, after the delete's commit, passes each on
// as a deletion ("D", ReplicateMasterRecord). Without a target database nothing is read.
class MasterDeletion {
  public:
    MasterDeletion(Td& td, std::string_view TableName, const std::string& Condition,
                   const std::vector<std::pair<std::string, db::Value>>& Params);
    MasterDeletion(Td& td, std::string_view TableName, const db::Dataset& Row);
    ~MasterDeletion();
    MasterDeletion(const MasterDeletion&) = delete;
    MasterDeletion& operator=(const MasterDeletion&) = delete;
    void Replicate();

  private:
    void read(const std::string& condition,
              const std::vector<std::pair<std::string, db::Value>>& params);
    Td& td_;
    std::string table_;
    std::unique_ptr<db::Query> keys_;
};

// The columns of a dataset in edit whose value differs from their old value; none in any other
// state.
std::vector<std::string> EditedColumns(const db::Dataset& DataSet);

// A document version changed in place after it was sent (a line marked as corrected, costs
// spread onto its lines, an advance deducted from it...): queued in TEXPORT as TIPUS and
// UTASITAS "B", table FORGFEJ, KULCSERT1..3 the version's type, number and version, so that the
// next send carries the version again whole. Nothing is queued for a version not yet sent (the
// send carries it as it stands) or one queued already and not yet sent. Runs in the caller's
// transaction when one is open, so the mark stands or falls with the change. Version 0: every
// version of the number (a change written by type and number).
inline constexpr const char* SentVersionQueueKind = "B";
void QueueSentVersionResend(Td& td, std::string_view DocType, std::string_view DocNumber,
                            int Version);

// Gives query the text that writes the dataset's row into a database with the same table,
// matched on the table's primary key, one item a line:
//   UPDATE OR INSERT INTO <table> (
//    <field 1>
//   ,<field 2> ...
//   )
//   VALUES (
//    :<field 1>
//   ,:<field 2> ...
//   )
// Its parameters are named after the fields (Td::CopyFieldsToParams fills them). A table or
// field name that is not a plain SQL name raises db::DatabaseError.
void BuildUpsertStatement(std::string_view TableName, const db::Dataset& DataSet, db::Query& Query);

// Gives query the INSERT of one TEXPORT row for the dataset's row and binds every value, so
// that no value (a key holding an apostrophe) can break the statement:
//   REKNO 0 (the database numbers the row), TIPUS "T", AKTIV "I", IMPORTALVA "N",
//   UTASITAS the command, TABLANEV the table;
//   with command "U" only: KULCSMEZO<i> the text of i for each of the table's k primary-key
//   columns (the key columns lead the fields), KULCSERT<i> the i-th key value;
//   for each field i in field order (of an edit, the key's and the changed ones only, as
//   ReplicateMasterRecord tells them): MEZONEV<i> its name, MEZOERT<i> its value as text
//   (a NULL as Td::CopyFieldsToParams writes it to the target: "" for texts, "0" for
//   numbers, "N" for Booleans, NULL for dates), MEZOTIP<i> "S" for a text field, else "N".
// A row with more fields than TEXPORT has MEZONEV columns, or a "U" whose key values are not
// as many as the table's key columns or than TEXPORT has KULCSERT columns, raises
// db::DatabaseError naming the table, before any statement runs.
void BuildChangeQueueInsert(Td& td, std::string_view TableName, std::string_view Command,
                            const db::Dataset& DataSet, const std::vector<std::string>& KeyValues,
                            db::Query& Query,
                            const std::vector<std::string>* ChangedColumns = nullptr);

}  // namespace zerib::core
