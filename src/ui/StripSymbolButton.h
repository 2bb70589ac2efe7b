#pragma once
// The strip's small buttons: a tab's close button, and minimise and close for the whole group.
// Each is a button named by its tool tip, as assistive technology reads it; a press on it stays
// with it and never selects or drags the tab under it.
#include <QAbstractButton>

namespace corvane {

class StripSymbolButton final : public QAbstractButton {
public:
    enum class Symbol { closeTab, minimizeGroup, closeGroup, scrollBack, scrollForward };
    static constexpr double side = 18;  // points

    StripSymbolButton(Symbol symbol, QWidget* parent);
    void setName(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol symbol_;
};

}  // namespace corvane
