#pragma once
// A one-line title that gives way first when the row is narrow: cut at the tail, the full title
// in the tool tip while cut.
#include <QLabel>

namespace corvane {

class ExpandableWindowTitle : public QLabel {
public:
    explicit ExpandableWindowTitle(QWidget* parent = nullptr);
    void setTitle(const QString& title);
    const QString& title() const { return title_; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    QString title_;
};

}  // namespace corvane
