#pragma once

#include "platform/core/ByteArray.h"
#include "platform/core/Object.h"
#include "platform/core/StringArray.h"

// The rules of an input mask and the text being edited through it. Each position holds one
// character (one to four bytes of UTF-8): a literal, shown but never typed, or an input
// position that accepts one kind of character and shows the prompt while empty. With no mask
// the object holds free text of at most the maximum length. The masked edit cell holds two:
// one for the cell being edited, one for formatting the others.
//
// Mask characters: '#' a digit ('0'-'9'), '&' any character, '?' a letter, 'A' a letter or a
// digit, 'L' a letter stored in lower case, 'U' one stored in upper case; a backslash makes the
// next mask character a literal (a lone trailing backslash makes no position); every other
// character is a literal. A character beyond U+FFFF is no letter.
class CGXMaskData : public CObject
{
    DECLARE_DYNCREATE(CGXMaskData)

public:
    CGXMaskData();

    // No positions.
    virtual void ClearMask();
    // Builds the positions of the mask and clears the data; an empty or missing mask clears
    // them and puts the maximum length back to its default.
    virtual void SetMask(LPCSTR pszMask);
    // The characters of the input positions nFirst..nLast (nLast -1: to the end), literals left
    // out and prompts given as blanks; trailing blanks removed when bTrim. With free text: the
    // data text.
    virtual void GetInputText(CString& strResult, int nFirst = 0, int nLast = -1,
                              BOOL bTrim = TRUE) const;
    // Places typed characters (a text without literals) from nPos on (-1: clears the data and
    // starts at 0), over the positions or, with bInsert, inserted; stops at the first refused
    // one. The position after the last placed character; -1 when nothing could start.
    virtual int PutInputText(LPCSTR pszText, int nPos = -1, BOOL bInsert = FALSE);
    // The displayed text of positions nFirst..nLast (nLast -1: to the end).
    virtual void GetDataText(CString& strResult, int nFirst = 0, int nLast = -1) const;
    // Takes a displayed text (literals included) from position nCount on (-1: clears the data
    // and starts at 0). The position reached; -1, changing nothing, when a literal does not
    // match, a character is refused or the text runs past the positions.
    virtual int PutDataText(LPCSTR pszText, int nCount = -1, BOOL bInsert = FALSE);
    // Whether the character (one UTF-8 character) may stand at an input position; turns a
    // blank into the prompt and converts the case for 'L' and 'U'.
    virtual BOOL IsValidChar(int nPos, CString& strChar) const;
    // The next input position after nPos (-1: the first); -1 when none.
    virtual int GetNextInputPos(int nPos) const;
    // The input position before nPos; negative when none.
    virtual int GetPrevInputPos(int nPos) const;
    // Where the caret goes for a click at nPos or for End: never past the typed characters.
    virtual int GetEndOfInput(int nPos) const;
    // Inserts a character at an input position, moving the later input positions' contents one
    // input position right. FALSE when the last input position already holds a typed
    // character. nNext: the following input position (nPos + 1 when none).
    virtual BOOL InsertChar(int nPos, const CString& strChar, int& nNext);
    // Removes the input positions nStart up to (not including) nEnd, moving the later ones'
    // contents left and filling the freed ones at the end with the prompt.
    virtual void DeleteRange(int nEnd, int nStart);
    // Every literal in place and every input position holding an acceptable character.
    virtual BOOL IsValid() const;
    virtual BOOL IsMaskEmpty() const;
    virtual int GetDataCount() const;
    // Positions and byte offsets in the displayed text (UTF-8, as the edit window counts).
    virtual int PosToByteOffset(int nPos) const;
    virtual int ByteOffsetToPos(int nOffset) const;
    // Literals at the literal positions, the prompt at the input positions; free text: empty.
    virtual void ClearData();
    virtual int GetMaxLength() const;
    virtual void SetMaxLength(int nMaxLength);
    virtual BOOL IsMaskChar(const CString& strChar) const;
    virtual BOOL IsLiteral(int nPos) const;

    // Whether the positions are the ones SetMask built from this mask text and nothing has
    // cleared them since; an empty or missing text matches a mask built from either.
    BOOL IsBuiltFrom(LPCSTR pszMask) const;
    // The mask text the positions were built from; NULL when IsBuiltFrom answers FALSE for
    // every text.
    const CString* GetBuiltFrom() const { return m_bBuilt ? &m_strBuiltFrom : nullptr; }

    // Takes an empty text (prompt "_") or one character, else FALSE and the prompt stays.
    // With bReplaceExisting, prompts already in the data become the new one.
    BOOL SetPromptChar(LPCSTR pszPrompt, BOOL bReplaceExisting = FALSE);
    const CString& GetPromptChar() const { return m_strPrompt; }

    // The text PutInputText(pszText, -1) then GetDataText would give, made directly where
    // that is plain: every position takes any character, the text is ASCII and the prompt is
    // one byte. FALSE, and the result untouched, otherwise. The data is not changed.
    BOOL FormatAsAnyChars(const CString& strText, CString& strResult) const;
    // The same for a mask of nPositions "&" and a prompt, without mask data.
    static BOOL FormatAsAnyChars(const CString& strText, int nPositions, char prompt,
                                 CString& strResult);

protected:
    CStringArray m_aMask;      // per position: its mask character or literal
    CByteArray m_aLiteral;     // per position: 1 literal, 0 input
    CStringArray m_aData;      // per position: the character shown there
    CString m_strPrompt;
    BOOL m_bFreeText = TRUE;
    int m_nMaxLength;
    CString m_strBuiltFrom;    // the mask text the positions were built from
    BOOL m_bBuilt = FALSE;     // FALSE once ClearMask has run without a SetMask after it
    // Whether m_aData is what ClearData makes of the positions and the prompt: every change
    // of the data, the prompt or the positions drops it (a derived class writing m_aData too).
    BOOL m_bCleared = FALSE;
    BOOL m_bAnyCharsOnly = FALSE;    // positions built, each an input taking any character

private:
    BOOL IsFreeText() const;
    BOOL IsTyped(int nPos) const;
    int LastInputPos() const;
};
