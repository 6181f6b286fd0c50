/*
 * Offers week as 0 and month as 1 for the graph zoom; UM_ZOOM selects either here and tags the
 * choice posted to the parent.
 */
#include "widgets/ComboBoxZoom.h"

#include "services/UserMessages.h"
#include "resources/resource.h"

#include "platform/ui/framework/MessageMap.h"

#include <iterator>

namespace {

// {value, label} in list order.
const int kZoomRows[][2] = {
    {0, IDS_ZOOM_WEEK},
    {1, IDS_ZOOM_MONTH},
};

} // namespace

CComboBoxZoom::CComboBoxZoom()
    : CComboBoxTOU(kZoomRows, static_cast<int>(std::size(kZoomRows)), UM_ZOOM)
{
}

BEGIN_MESSAGE_MAP(CComboBoxZoom, CComboBoxTOU)
    ON_MESSAGE(UM_ZOOM, SelectValue)
END_MESSAGE_MAP()
