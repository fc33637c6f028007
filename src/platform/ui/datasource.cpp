/*
 * Keeps controls bound to a dataset that may be swapped or destroyed while they live. DataSource
 * observes its dataset and announces a change with dataSetChanged; a DataLink answers by moving
 * its own observer registration to the new dataset and refreshing its control. Both unregister in
 * their destructors, so a dataset does not call a dead observer.
 */
#include "datasource.h"

#include "qtext.h"

namespace zerib::ui {

DataSource::DataSource(QObject* parent, std::string_view name) : QObject(parent) {
    setObjectName(qs(name));
}

DataSource::~DataSource() {
    if (dataset_) dataset_->removeObserver(this);
}

void DataSource::setDataSet(db::Dataset* dataset) {
    if (dataset == dataset_) return;
    if (dataset_) dataset_->removeObserver(this);
    dataset_ = dataset;
    if (dataset_) dataset_->addObserver(this);
    emit dataSetChanged();
}

void DataSource::setAutoEdit(bool autoEdit) {
    autoEdit_ = autoEdit;
    emit dataSetChanged();
}

void DataSource::datasetDestroyed(db::Dataset&) {
    dataset_ = nullptr;
    emit dataSetChanged();
}

DataLink::DataLink(QObject* control) : control_(control) {}

DataLink::~DataLink() {
    // The connected lambdas capture this link, which is no QObject, so Qt would not cut them off
    // with it.
    QObject::disconnect(sourceChanged_);
    QObject::disconnect(sourceDestroyed_);
    if (observed_) observed_->removeObserver(this);
}

void DataLink::setDataSource(DataSource* source) {
    QObject::disconnect(sourceChanged_);
    QObject::disconnect(sourceDestroyed_);
    source_ = source;
    if (source) {
        sourceChanged_ =
            QObject::connect(source, &DataSource::dataSetChanged, control_, [this] { follow(); });
        sourceDestroyed_ = QObject::connect(source, &QObject::destroyed, control_, [this] {
            // At this signal the DataSource part is already gone; follow() must not ask it for a
            // dataset.
            source_ = nullptr;
            follow();
        });
    }
    follow();
}

void DataLink::datasetDestroyed(db::Dataset&) {
    observed_ = nullptr;
    refresh();
}

void DataLink::follow() {
    db::Dataset* now = source_ ? source_->dataSet() : nullptr;
    if (now != observed_) {
        if (observed_) observed_->removeObserver(this);
        observed_ = now;
        if (observed_) observed_->addObserver(this);
    }
    refresh();
}

}  // namespace zerib::ui
