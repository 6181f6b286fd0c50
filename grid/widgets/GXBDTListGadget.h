#pragma once

#include "grid/widgets/GXBDTGadget.h"
#include "platform/core/StringArray.h"

// A field of the date-time control shown as one text of a list: month and day names, AM/PM.
// Typed letters search the list by prefix; the prefix is forgotten two seconds after the last
// letter.
class CGXBDTListGadget : public CGXBDTGadget
{
    DECLARE_DYNAMIC(CGXBDTListGadget)

public:
    static constexpr UINT kPrefixTimeoutMs = 2000;

    BOOL Init(CGXBDateTimeCtrl* pCtrl, const CStringArray& texts, int nValue, int nID);

    void CalcSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    BOOL SetFocus(BOOL bFocus) override;
    void OnKeyDown(UINT nChar) override;
    void OnChar(UINT nChar) override;
    void OnTimer() override;

    // The first item from nStart on (wrapping round) that starts with the prefix, ignoring
    // case, and that the control accepts; it becomes the value. -1 when there is none.
    int FindItemByPrefix(const CString& strPrefix, int nStart);
    const CString& GetPrefix() const { return m_strPrefix; }
    int GetItemCount() const { return static_cast<int>(m_texts.GetSize()); }
    // Empty outside the list.
    CString GetItemText(int nIndex) const
    {
        return nIndex >= 0 && nIndex < GetItemCount() ? m_texts[nIndex] : CString();
    }

protected:
    void ForgetPrefix();

    CStringArray m_texts;
    // Deliberate: always empty. Text is UTF-8 here and a character arrives as one key
    // event, so no lead byte ever waits for its trail byte.
    char m_szCharBuffer[3] = {};
    CString m_strPrefix;
    BOOL m_bPrefixTimer = FALSE;
};
