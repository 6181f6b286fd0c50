#pragma once

#include "platform/ui/gdi/WinGdi.h"

struct IMAGELIST;
using HIMAGELIST = IMAGELIST*;

#define ILC_MASK 0x0001
#define ILC_COLOR 0x0000
#define ILC_COLORDDB 0x00FE
#define ILC_COLOR4 0x0004
#define ILC_COLOR8 0x0008
#define ILC_COLOR16 0x0010
#define ILC_COLOR24 0x0018
#define ILC_COLOR32 0x0020
#define ILD_NORMAL 0x0000
#define ILD_TRANSPARENT 0x0001
#define ILD_MASK 0x0010
#define ILD_IMAGE 0x0020
#define CLR_NONE 0xFFFFFFFFu
#define CLR_DEFAULT 0xFF000000u

// An image list: a row of same-sized images (toolbar buttons, tree and list icons), each with an
// optional monochrome mask, 1 where the image is transparent. Drawing goes through the target
// DC's blits, so the GDI rules of the target apply: masked drawing is the classic SRCAND of the
// mask, then SRCPAINT of the image, whose transparent pixels are kept black. A handle of a list
// that was destroyed fails: FALSE, -1, CLR_NONE or a count of 0.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow);
BOOL ImageList_Destroy(HIMAGELIST himl);
BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy);
int ImageList_GetImageCount(HIMAGELIST himl);
// Adds every image of a bitmap as wide as a multiple of the image width; returns the index of
// the first, or -1. The mask counts only for a list made with ILC_MASK.
int ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask);
// As ImageList_Add with the pixels of crMask transparent (CLR_NONE: none).
int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask);
BOOL ImageList_Replace(HIMAGELIST himl, int i, HBITMAP hbmImage, HBITMAP hbmMask);
// Removes one image, or all of them for -1.
BOOL ImageList_Remove(HIMAGELIST himl, int i);
COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk);
COLORREF ImageList_GetBkColor(HIMAGELIST himl);
BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle);
