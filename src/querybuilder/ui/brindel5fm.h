#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"
#include "querybuilder/brindel5.h"
#include "querybuilder/brindelrun.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class DBGrid;
class FormBuilder;
}  // namespace zerib::ui

namespace zerib::querybuilder {

class Tbrindel5BlobFm;

// The query builder: the fields of the definitions in group tabs, a grid in which the user
// marks output columns, sort order and group levels and gives conditions, and the advanced
// tab with the free SQL text and the database list. Made once per session and kept, with
// its marks, until the program ends.
class Tbrindel5fm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tbrindel5fm(core::Td& td);
    ~Tbrindel5fm() override;

    // The grid's columns.
    enum Column { NameCol, OutputCol, SortCol, ConditionCol, GroupCol, AliasCol };

    const std::vector<FieldEntry>& fields() const { return defs_.fields; }
    const TableProbe& tables() const { return probe_; }
    const PeriodValues& periods() const { return periods_; }
    // The work table and views of the last generated script, for running and dropping them.
    const std::string& workTable() const { return workTable_; }
    const std::vector<std::string>& workViews() const { return views_; }

    // The result of the last run.
    db::Query& result() { return q_brindel; }
    // Where the statement log lives: the user's own data folder.
    const StatementLog* statementLog() const { return log_.get(); }

    // Reads the tables of the connection, the period values and (when forced or not read
    // yet) the definitions; builds the tabs and the database list.
    void Tablabeolvasas(bool force);

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    void buildComposition(QWidget* page);
    void buildConditionPanel(QWidget* parent);
    void buildAdvanced(QWidget* page);
    bool mayWriteSql() const;

    void Fulepit();
    void pc_brindiChange(int index);
    void fillGrid(int group);
    void showEntry(int index);
    void SGClick(int row, int column);
    void SGEdited(int row, int column);
    int entryOfRow(int row) const;
    void b_newClick();
    void e_cimKeyDown(int& key);
    void cd_dbasesChange(int index);
    void b_dbvaltClick();
    // Writes the script of the marks into m_sql; returns whether one was written.
    bool b_keszClick(bool byButton);

    // Running and the result (brindel5fmrun.cpp).
    void buildResults(ui::FormBuilder& build);
    void buildRunTools(QWidget* parent, QLayout* into);
    void startLog();
    void sb_gosqlClick();
    void droptmp();
    bool resultEmpty() const;
    void sb_qrepClick();
    void sb_batchmoveClick();
    void sb_sqlbeClick();
    void SpeedButton1Click();
    void gridCellClick(int column, bool doubleClick);
    // Saved query files (brindel5fmfile.cpp).
    void sb_saveClick();
    void sb_openClick();
    void templateClick(const char* kind);
    void cb_tablesChange();
    void stepRun(bool down);
    void Button2Click();

    // The condition dialog (brindel5fmwhere.cpp).
    void b_whereClick();
    void lb_muvExit();
    void b_okfeltClick();
    void closeWhere();
    void b_values1Click(int box);
    void lb_valasztDblClick();
    void b_wheretorolClick();
    void b_wheremindtorolClick();
    void b_negalClick();
    std::string chosenOperator() const;
    FieldEntry* currentEntry();

    core::Td& td_;
    Definitions defs_;
    bool definitionsRead_ = false;
    TableProbe probe_;
    PeriodValues periods_;
    MarkCounters counters_;
    int group_ = 0;
    bool filling_ = false;
    std::string pickerKey_;
    int pickerBox_ = 0;
    std::vector<DatabaseEntry> databases_;
    std::string workTable_;
    std::vector<std::string> views_;
    std::optional<bool> rightsCheck_;  // decided at the first run
    LetValues let_;
    std::unique_ptr<StatementLog> log_;
    db::Query q_brindel;
    ui::DataSource q_brindelds;

    QLineEdit* e_cim;
    QTabWidget* pc_fo;
    QWidget* ts_osszeallitas;
    QWidget* ts_halado;
    QTabWidget* pc_brindi;
    QTableWidget* SG;
    QCheckBox* CB_BERIDO;
    QCheckBox* cb_kilepettek;
    QCheckBox* CB_NULLAS;
    QCheckBox* CB_CSAK_OSSZESEN;
    QCheckBox* cb_lapdob;
    QCheckBox* cb_outer;
    QFrame* p_klikkek;
    QPushButton* b_where;
    QPushButton* b_wheretorol;
    QPushButton* b_wheremindtorol;
    QPushButton* b_negal;
    QPushButton* b_new;
    QFrame* p_where;
    QListWidget* lb_muv;
    QListWidget* lb_valaszt;
    QLabel* l_tol;
    QLineEdit* e_szuro;
    QPushButton* b_values1;
    QLabel* l_ig;
    QLineEdit* e_ig;
    QPushButton* b_values2;
    QPushButton* b_okfelt;
    QPushButton* b_megsem;
    QFrame* p1;
    QPlainTextEdit* m_sql;
    QPushButton* b_kesz;
    QComboBox* cb_tables;
    QComboBox* cd_dbases;
    QLineEdit* e_sv;
    QLineEdit* e_us;
    QLineEdit* e_pw;
    QLabel* l_pw;
    QPushButton* b_dbvalt;
    QCheckBox* cb_marad;
    QLabel* l_msorsz;
    QPushButton* sb_gosql;
    QLabel* l_result;
    QPushButton* sb_qrep;
    QPushButton* sb_batchmove;
    QPushButton* SpeedButton1;
    ui::DBGrid* grid;
    QPlainTextEdit* m_result;
    QPlainTextEdit* M_MOSTFUT;
    QLineEdit* e_sqlfile;
    QPushButton* sb_sqlbe;
    QCheckBox* cb_torold;
    QPushButton* sb_save;
    QPushButton* sb_open;
    std::string queryFile_;           // the last saved or opened file
    bool plainScriptOpened_ = false;  // a plain script was opened since the last showing
    std::string generatedScript_;     // the text the generator last wrote into m_sql
    // A plain query file opened by a user without "W": shown to be read, never run.
    std::unique_ptr<QPlainTextEdit> scriptView_;
    std::string resultFolder_;        // where the result was last copied into a table
    // The query files' folder: the last saved or opened one's, else the program's.
    std::string queryFolder() const;
    std::unique_ptr<Tbrindel5BlobFm> viewer_;
    QLabel* l_sorsz;
    int shownRun_ = 0;
    QProgressBar* pb;
    QPushButton* b_vissza;
};

}  // namespace zerib::querybuilder
