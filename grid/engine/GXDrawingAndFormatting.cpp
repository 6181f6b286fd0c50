/*
 * Holds the one drawing and formatting object of the library and forwards number parsing and date
 * and time work to optional features. Each forwarder looks its feature up in the application data
 * at the time of the call, so a feature installed later takes effect at once, and a missing one
 * yields a fixed neutral answer.
 */
#include "grid/engine/GXDrawingAndFormatting.h"

#include "grid/engine/GXAbstractNumberFormattingImp.h"
#include "grid/engine/GXAppData.h"

#include <memory>

namespace {

// A function-local static is built on first call, so the holder is ready even during other static
// initialisation.
std::unique_ptr<CGXDrawingAndFormatting>& Instance()
{
    static std::unique_ptr<CGXDrawingAndFormatting> instance;
    return instance;
}

CGXAbstractDateTimeImp* DateTimeImp()
{
    return GXGetAppData()->m_pDateTimeImp;
}

} // namespace

BOOL CGXDrawingAndFormatting::ParseNumber(LPCTSTR pszValue, double& d, unsigned* pnFormat,
                                          unsigned* pnPlaces)
{
    if (CGXAbstractNumberFormattingImp* imp = GXGetAppData()->m_pNumberFormattingImp)
        return imp->ParseNumber(pszValue, d, pnFormat, pnPlaces);
    // Without the feature d and the optional outputs are not written.
    return FALSE;
}

CGXDrawingAndFormatting* GetDrawingAndFormatting()
{
    std::unique_ptr<CGXDrawingAndFormatting>& instance = Instance();
    if (!instance)
        instance = std::make_unique<CGXDrawingAndFormatting>();
    return instance.get();
}

// The holder takes ownership, so pNew must come from new. Pointers obtained earlier from
// GetDrawingAndFormatting are invalid afterwards.
void SetDrawingAndFormatting(CGXDrawingAndFormatting* pNew)
{
    Instance().reset(pNew);
}

void GXDateTimeInit()
{
    if (CGXAbstractDateTimeImp* imp = DateTimeImp())
        imp->Init();
}

int GXGetDateOrder(BOOL bReRead, BOOL* pb4DigitYear, char* pcSeparator)
{
    // Without the feature neither pb4DigitYear nor pcSeparator is written to.
    CGXAbstractDateTimeImp* imp = DateTimeImp();
    return imp != nullptr ? imp->GetDateOrder(bReRead, pb4DigitYear, pcSeparator)
                          : kGXDateOrderUnknown;
}

char GXGetTimeSeparator(BOOL bReRead)
{
    CGXAbstractDateTimeImp* imp = DateTimeImp();
    return imp != nullptr ? imp->GetTimeSeparator(bReRead) : ':';
}

BOOL GXParseDateTime(CGXDateTimeRecord& dt, LPCTSTR pszText, int nOrder)
{
    CGXAbstractDateTimeImp* imp = DateTimeImp();
    return imp != nullptr ? imp->ParseDateTime(dt, pszText, nOrder) : FALSE;
}

BOOL GXParseDateTime(struct tm& tmOut, LPCTSTR pszText, int nOrder)
{
    CGXAbstractDateTimeImp* imp = DateTimeImp();
    return imp != nullptr ? imp->ParseDateTime(tmOut, pszText, nOrder) : FALSE;
}

void GXFormatDateTime(CString& strRet, const CGXDateTimeRecord& dt)
{
    if (CGXAbstractDateTimeImp* imp = DateTimeImp())
        imp->FormatDateTime(strRet, dt);
}

void GXFormatTimeStamp(CString& strRet, const CTime& time)
{
    if (CGXAbstractDateTimeImp* imp = DateTimeImp())
        imp->FormatTime(strRet, time);
}
