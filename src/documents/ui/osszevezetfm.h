#pragma once

#include <string>

#include "core/modefields.h"
#include "documents/osszevezet.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace zerib::core {
class Td;
}

namespace zerib::ui {
class DataSource;
class DBGrid;
}  // namespace zerib::ui

// "Bizonylatok és visszáruk összevezetése": lists the documents of a type that their returns
// took back completely and closes them with their returns. The delivery-note, goods-receipt
// and transfer lists open it modally after setting the mode fields.
namespace zerib::documents {

class Tosszevezetfm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Tosszevezetfm(core::Td& td);

    std::string DocTypeCode;
    std::string MatchedActiveFlag;
    bool UnsettledOnly = false;
    std::string ReturnTypeCode;
    std::string WorkTable;  // kept until logout, emptied by every preparation

    QLabel* l_szallito;
    QLabel* l_visszaru;
    QLabel* l_db;
    QProgressBar* ProgressBar1;
    ui::DBGrid* DBGrid1;
    QPushButton* b_indul;
    QPushButton* b_lista;
    QPushButton* b_osszevezet;
    QPushButton* b_vissza;

    void FormShow() override;
    void b_indulClick();
    void b_listaClick();
    void b_osszevezetClick();

  protected:
    void FormCreate() override;

  private:
    MatchingMode mode() const;

    core::Td& td_;
    db::Query q_tmp;
    ui::DataSource* ds_tmp;
};

}  // namespace zerib::documents
