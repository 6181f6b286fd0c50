#pragma once

// Stand-ins of the data document, its child frame and its default view in the one document
// template, until those classes exist. TODO(data-document issue): CLoggerDataDoc, CChildFrame
// and CViewDefault take their places.

#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/MDIChildWnd.h"
#include "platform/ui/framework/View.h"

// Opens any file that can be read; keeps nothing of it.
class CPlaceholderDoc : public CDocument
{
    DECLARE_DYNCREATE(CPlaceholderDoc)

public:
    void Serialize(CArchive& ar) override;
};

class CPlaceholderChildFrame : public CMDIChildWnd
{
    DECLARE_DYNCREATE(CPlaceholderChildFrame)
};

class CPlaceholderView : public CView
{
    DECLARE_DYNCREATE(CPlaceholderView)

public:
    void OnDraw(CDC* pDC) override;
};
