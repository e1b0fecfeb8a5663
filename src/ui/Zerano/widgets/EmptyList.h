#pragma once

#include <QListView>

/// A list that shows a picture and a sentence while its model is empty, or nearly so.
class EmptyList : public QListView {
    Q_OBJECT

public:
    using QListView::QListView;

    /// The hint shows while the model has at most `maxRows` rows.
    void SetEmptyHint(const QString& text, const QPixmap& picture, int maxRows);
    void SetHintEnabled(bool enabled);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bHintEnabled = true;
    QString m_strHint;
    QPixmap m_pixHint;
    int m_nMaxRows = 0;
};
