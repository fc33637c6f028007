#pragma once

#include <memory>
#include <string>
#include <vector>

#include "masterdata/arvalt.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QRadioButton;

// "Árváltozások (csoportos)": changes the prices of a selection of articles from a day,
// optionally until an end day, through the price maintenance form's row dataset; lists,
// exports and deletes the prices of one day.
namespace zerib::ui {
class FormBuilder;
}

namespace zerib::masterdata {

class Tartorzsfm;
class Tqrartorles;

class Tarfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tarfm(core::Td& td);
    ~Tarfm() override;

    // The menu's actions.
    void Run();
    void ListDay();
    void ExportDay();
    void DeleteDay();
    void ClearConditions();
    void CountArticles();

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    // One change line: its radio, its "changes" boxes and its fields.
    struct Line {
        PriceChangeLine line;
        std::string name;  // the radio is "rb_" + name
        QRadioButton* radio = nullptr;
        std::vector<std::pair<std::string, QCheckBox*>> boxes;  // column, box
        std::vector<std::string> excludable;                    // boxes left to the user
        QLineEdit* value = nullptr;
        QLineEdit* percent = nullptr;
        QLineEdit* whereNow = nullptr;
    };

    // Construction (arfm.cpp).
    void buildSelection(ui::FormBuilder& build);
    void buildDates(ui::FormBuilder& build);
    void buildMenu();
    void pickGroup();
    void pickArticle(QLineEdit* edit);
    void pickCustomerGroup();
    PriceSelection selection() const;
    Tartorzsfm& priceForm();
    // The change lines (arfmlines.cpp).
    void buildLines(ui::FormBuilder& build);
    void chooseLine(Line& line);
    void applyVezerlo();
    Line* chosenLine();
    bool readChange(GroupPriceChange& change);
    // The day's prices (arfmrun.cpp).
    bool readDay(std::string& day);

    core::Td& td_;
    std::vector<Line> lines_;
    db::Query q_lista;
    std::unique_ptr<Tqrartorles> dayList_;
    bool detached_ = false;

    QMenuBar* almenu;
    QLineEdit* e_csoport;
    QPushButton* b_csoport;
    QLineEdit* e_kodtol;
    QPushButton* b_kodtol;
    QLineEdit* e_kodig;
    QPushButton* b_kodig;
    QPushButton* b_megszamol;
    QLabel* l_darab;
    QLineEdit* e_datum;
    QPushButton* b_naptar;
    QLineEdit* e_vege;
    QPushButton* b_naptar2;
    QCheckBox* cb_felulir;
    QLabel* l_ugyfel;
    QLineEdit* e_ugyfel;
    QPushButton* b_ugyfel;
    QCheckBox* cb_akcios;
    QLineEdit* e_arres;
    QLineEdit* e_arresk;
    QProgressBar* gauge;
    QLabel* l_eredmeny;
    QPushButton* b_vissza;
};

}  // namespace zerib::masterdata
