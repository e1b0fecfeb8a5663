#pragma once

#include "engine/include/QM2Display.h"

/// A display that draws nothing, for pictures that are to be decoded and paced but not shown.
/// The player initialises it under its step mutex; the rest has no state.
class CQM2VirtualDisplay final : public IQM2Display {
public:
    QM2Result Init(const QM2DisplayParam& param) override {
        m_param = param;
        return QM2_OK;
    }
    QM2Result Uninit() override { return Init({}); }
    QM2Result DrawFrame(const QM2Picture&, bool) override { return QM2_OK; }
    QM2Result ShowDisplayOverlay(bool) override { return QM2_OK; }
    QM2Result SetDisplayParam(const QM2Setting&) override { return QM2_OK; }

    QM2Result GetDisplayParam(const QM2Query& query) override {
        switch (query.id()) {
        case QM2_CFG_DISPLAY_PARAM: return query.answer(QM2_CFG_DISPLAY_PARAM, m_param);
        case QM2_CFG_DISPLAY_IS_VIRTUAL: return query.answer(QM2_CFG_DISPLAY_IS_VIRTUAL, true);
        default: return QM2_OK;
        }
    }

private:
    QM2DisplayParam m_param;
};
