#pragma once

#include <string>
#include <vector>

#include "documents/bizfelbase.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Connection;
}
namespace zerib::ui {
class DBGrid;
class FormBuilder;
class RadioGroup;
}  // namespace zerib::ui

// "Alapbizonylat kiválasztása": the documents a document under entry takes its header data
// and lines from, of this database or of another (a closed year's), and how it takes them.
// Made at start-up; the entry form sets the fields of its document, shows it modally and
// reads the choice, the header list and the options afterwards.
namespace zerib::documents {

class Talapbizfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Talapbizfm(core::Td& td);

    // Set by the opener before each showing: the document under entry.
    std::string DocTypeCode;
    std::string CustomerCode;
    bool DocHasLines = false;

    // Read by the opener after the dialog closed.
    bool Confirmed = false;
    std::string SelectedDocList;  // ('number','number')
    std::vector<DocKey> SelectedDocs;

    // The lists, all on the main database or all on the other one.
    db::Query q_sz_biztip;
    db::Query q_forgfejalapbiz;
    db::Query q_forgsoralapbiz;
    db::Query q_forgsor1;

    ui::DBGrid* g_forgfej;
    QCheckBox* cb_egypali;
    QCheckBox* cb_aktiv;
    QCheckBox* cb_utolsoverzio;
    QCheckBox* cb_fejatir;
    QCheckBox* cb_komment;
    QCheckBox* cb_vegkomment;
    ui::RadioGroup* rg_sor;
    ui::RadioGroup* rg_aktar;
    ui::RadioGroup* rg_engplus;
    ui::RadioGroup* rg_soreng;
    QLineEdit* e_tipus;
    QLineEdit* e_keres;
    QLineEdit* e_masik;

    void FormShow() override;
    void b_okClick();
    void b_visszaClick();
    void cb_egypaliClick();
    void e_keresChange();
    void e_tipusChange();
    void b_zeribClick();
    void b_masikClick();
    void b_dbvalasztClick();

  private:
    void buildOptions(ui::FormBuilder& build);
    // Closes the lists, puts them on the connection and reopens them.
    void switchLists(db::Connection& connection);
    void reopenLists();
    db::Connection& listConnection() const;

    core::Td& td_;
    ui::DataSource ds_sz_biztip;
    ui::DataSource ds_forgfejalapbiz;
    ui::DataSource ds_forgsoralapbiz;
    std::string otherPath_;  // the other database the lists show, when they show one
};

}  // namespace zerib::documents
