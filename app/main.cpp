// The program's main block. Until the start-up sequence is in place it opens the database
// named by ZERIB_DATABASE and shows the main window with the own company's name.
// Any command-line argument makes the run unattended: it connects, reports and ends.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>

#include <cstdlib>
#include <iostream>

#include "platform/db/connection.h"
#include "platform/db/statement.h"

namespace {

std::string ownCompanyName(zerib::db::Connection& c) {
    zerib::db::Statement q(c, "SELECT NEV FROM CEG ORDER BY MIKORTOL DESC");
    q.open();
    return q.fetch() ? q.value(0).asString() : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    const bool unattended = argc > 1;
    zerib::db::ConnectionSettings s;
    s.database = std::getenv("ZERIB_DATABASE") ? std::getenv("ZERIB_DATABASE") : "ZERIB.FDB";
    s.user = std::getenv("ZERIB_DB_USER") ? std::getenv("ZERIB_DB_USER") : "SYSDBA";
    if (const char* p = std::getenv("ZERIB_DB_PASSWORD")) s.password = p;

    zerib::db::Connection db1("db1");
    db1.setSettings(s);

    if (unattended) {
        try {
            db1.connect();
            std::cout << ownCompanyName(db1) << "\n";
        } catch (const std::exception& e) {
            std::cerr << "A program indítása nem sikerült: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("ZERIB 5.7");
    std::string company;
    try {
        db1.connect();
        company = ownCompanyName(db1);
    } catch (const std::exception& e) {
        QMessageBox::critical(
            nullptr, "ZERIB 5.7",
            QString::fromUtf8("A program indítása nem sikerült.\n") + QString::fromUtf8(e.what()));
        return 1;
    }
    QMainWindow w;
    w.setObjectName("zeribmainfm");
    w.setWindowTitle("ZERIB 5.7");
    auto* label = new QLabel(QString::fromStdString(company), &w);
    label->setAlignment(Qt::AlignCenter);
    w.setCentralWidget(label);
    w.resize(800, 600);
    w.show();
    return app.exec();
}
