#pragma once

#include <QObject>
#include <QPointer>

#include <string_view>

#include "platform/db/dataset.h"

namespace zerib::ui {

// What data-aware controls bind to: a dataset, and whether typing into a control may put
// the dataset into edit state by itself (AutoEdit; with it off, rows change only after an
// explicit Edit or Insert). Pointing the source at another dataset moves every bound
// control along.
class DataSource : public QObject, private db::DatasetObserver {
    Q_OBJECT
  public:
    explicit DataSource(QObject* parent = nullptr, std::string_view name = {});
    ~DataSource() override;

    db::Dataset* dataSet() const { return dataset_; }
    void setDataSet(db::Dataset* dataset);
    bool autoEdit() const { return autoEdit_; }
    void setAutoEdit(bool autoEdit);

  signals:
    void dataSetChanged();

  private:
    void datasetDestroyed(db::Dataset&) override;

    db::Dataset* dataset_ = nullptr;
    bool autoEdit_ = true;
};

// A control's binding to a data source. It follows the source to its dataset and observes
// that dataset; the control overrides the notifications it needs. While the dataset's
// controls are disabled the control hears nothing; afterwards it hears the summary of what
// happened meanwhile (nothing when nothing did), so a walk over the rows that changes none
// costs the control one move, not a reload.
class DataLink : public db::DatasetObserver {
  public:
    explicit DataLink(QObject* control);
    ~DataLink() override;
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return source_; }
    // The bound dataset; nullptr without a source or a dataset.
    db::Dataset* dataSet() const { return observed_; }
    // Bound to an open dataset.
    bool linkActive() const { return observed_ && observed_->Active(); }

  protected:
    // Everything may have changed: the control reads all it shows again.
    virtual void refresh() = 0;

    void datasetDestroyed(db::Dataset&) override;

  private:
    void follow();

    QObject* control_;
    QPointer<DataSource> source_;
    db::Dataset* observed_ = nullptr;
    QMetaObject::Connection sourceChanged_, sourceDestroyed_;
};

}  // namespace zerib::ui
