#pragma once
// A labelled outline above every window that lets the pointer, clicks and drops through: the
// drop feedback of a badge drag (a tight outline, its label in the middle) and the preview of a
// layout drag (a rounder one, its label at the top). Only the outline and the label are the
// window, so it needs no compositor to be see-through.
#include <QWidget>
#include <memory>
#include <string>

#include "app/RegionOutline.h"

namespace corvane {

class RegionOutlinePanel final : public RegionOutline {
public:
    enum class Style { dropTarget, layoutPreview };

    explicit RegionOutlinePanel(Style style);
    ~RegionOutlinePanel() override;

    void show(const Rect& frame, const std::string& title) override;
    void hide() override;

    QWidget& window() { return *window_; }

private:
    std::unique_ptr<QWidget> window_;
};

}  // namespace corvane
