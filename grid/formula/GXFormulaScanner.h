#pragma once

#include "platform/core/Object.h"
#include "platform/core/String.h"

// Token kinds of the formula language.
enum : int {
    GX_TOK_SEMICOLON = 0, GX_TOK_COLON, GX_TOK_COMMA, GX_TOK_QUESTION, GX_TOK_HASH,
    GX_TOK_BACKSLASH, GX_TOK_PLUS, GX_TOK_MINUS, GX_TOK_STAR, GX_TOK_SLASH, GX_TOK_PERCENT,
    GX_TOK_BAR, GX_TOK_CARET, GX_TOK_AMP, GX_TOK_BANG, GX_TOK_TILDE, GX_TOK_LT, GX_TOK_GT,
    GX_TOK_LPAREN, GX_TOK_RPAREN, GX_TOK_LBRACE, GX_TOK_RBRACE, GX_TOK_EQUAL, GX_TOK_POWER,
    GX_TOK_ANDAND, GX_TOK_OROR, GX_TOK_SHL, GX_TOK_SHR, GX_TOK_LE, GX_TOK_GE, GX_TOK_NE,
    GX_TOK_EQEQ, GX_TOK_DOTDOT, GX_TOK_CELLNAME, GX_TOK_NAME, GX_TOK_FUNCNAME, GX_TOK_STRING,
    GX_TOK_NUMBER, GX_TOK_HEXNUMBER, GX_TOK_COMMENT, GX_TOK_END, GX_TOK_ERROR, GX_TOK_DOT,
    GX_TOK_ERRLITERAL
};

struct GX_TOKEN
{
    int nKind = GX_TOK_END;
    CString strValue;
    int nError = 0;
    int nPos = 0;
};

// The scanner's state, one per process. The text is read in place: no fixed buffer to outgrow.
class GX_PARSE_STATE : public CObject
{
    DECLARE_DYNAMIC(GX_PARSE_STATE)
public:
    const char* m_pszText = nullptr;
    int m_nLength = 0;
    int m_nOffset = 0;
    int m_nPos = 0;
    BOOL m_bStarted = FALSE;
};

GX_PARSE_STATE* GetParseState();
void ReleaseParseState();

void BeginScan(const char* text);
GX_TOKEN ScanToken();

// Escape sequences into characters, at most 511 bytes out (a character is never split).
void UnescapeStringLiteral(CString& out, const char* text);
// Characters into escape sequences; with bQuotes a double quote is escaped too and a backslash
// at the end is written in octal, so that the string cannot run on past its closing quote.
void EscapeStringLiteral(CString& out, const char* text, BOOL bQuotes);
void EscapeMarkupText(CString& out, const char* text);
int CountTextLines(const char* text);
