#pragma once

#include <string>
#include <vector>

#include "platform/ui/form.h"
#include "taxreporting/navmonitorfiles.h"
#include "taxreporting/navmonitortestpanel.h"
#include "taxreporting/navonlinemonitor.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace zerib::core {
class Td;
}

namespace zerib::taxreporting {

// "NAV online beküldött számlák": what became of the online invoice data files in the exchange
// folder, with the repairs a user may decide. Made at start-up and kept for the run.
class Tnavonlinefm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tnavonlinefm(core::Td& td);

    std::string ExchangeFolder;
    std::string LastErrorCode;
    std::string LastStatus;

    void RefreshLists();
    void ClearDetails();

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    // One row of invoices: its caption, counter and list.
    struct Row {
        QLabel* counter;
        QComboBox* list;
    };

    QWidget* buildRows();
    QWidget* buildTestPanel();
    void addRow(QWidget* parent, int line, const char* name, const char* caption,
                const char* colour, QPushButton* button);
    void showSettings();
    void selectEntry(MonitorList list);
    void selectUnfiled();
    // The chosen entry of the list; the user is told when there is none.
    bool chosen(QComboBox* list);
    void b_statusClick();
    void b_nemmaihibaClick();
    void b_ujraClick();
    void b_elfogadasravarClick();
    void b_ujrahibasatClick();
    void b_nincsxmlClick();
    void Edit1Change();
    void b_loadClick();
    void b_writeClick(bool annul);

    core::Td& td_;
    std::vector<Row> rows_;  // in the order of MonitorList, then the invoices without a file
    std::vector<UnfiledInvoice> unfiled_;
    std::optional<TestDocument> loaded_;
    QPushButton* b_frissit;
    QPushButton* b_status;
    QPushButton* b_nemmaihiba;
    QLineEdit* Edit1;
    QLabel* l_navversion;
    QPushButton* b_vissza;
    QLineEdit* E_DATUMTOL;
    QLineEdit* E_AFAHATAR;
    QLineEdit* E_XMLPATH;
    QPushButton* b_ujra;
    QPushButton* b_elfogadasravar;
    QPushButton* b_ujrahibasat;
    QPushButton* b_nincsxml;
    QTabWidget* pc_reszletek;
    QPlainTextEdit* m_uzenet;
    QPlainTextEdit* m_valasz;
    QPlainTextEdit* m_eredeti;
    QGroupBox* gb_teszt;
    QComboBox* cb_tipus;
    QLineEdit* E_SZAMLASZAM;
    QPlainTextEdit* m_bizonylat;
    QLineEdit* E_ADOSZAM;
    QLineEdit* E_ORSZAG;
    QLabel* l_adoszam;
    QLabel* l_lanc;
    QLabel* l_jelenteni;
    QPushButton* b_load;
    QPushButton* b_NAVonline;
    QPushButton* b_annul;
    QPushButton* b_adoszam;
    QPushButton* b_lanc;
};

}  // namespace zerib::taxreporting
