#pragma once

#include "platform/ui/framework/Static.h"

// A static control that shows one solid colour and nothing else: the colour swatches of the
// rate-schedule dialogs, which subclass their template statics with it.
class CStaticColor : public CStatic
{
public:
    CStaticColor() = default;
    explicit CStaticColor(COLORREF color) : m_color(color) {}

    // Stores the colour and has the whole control repainted, background included.
    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_color; }

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_color = 0;
};
