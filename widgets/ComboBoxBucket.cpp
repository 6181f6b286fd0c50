/*
 * Ties the bucket codes to their labels; UM_BUCKET_SIZE selects a code here and tags the choice
 * posted to the parent.
 */
#include "widgets/ComboBoxBucket.h"

#include "services/UserMessages.h"
#include "resources/resource.h"

#include "platform/ui/framework/MessageMap.h"

#include <iterator>

namespace {

// {value, label} in list order.
const int kBucketRows[][2] = {
    {6, IDS_BUCKET_1_MIN},
    {7, IDS_BUCKET_2_MIN},
    {0, IDS_BUCKET_5_MIN},
    {1, IDS_BUCKET_10_MIN},
    {2, IDS_BUCKET_15_MIN},
    {8, IDS_BUCKET_20_MIN},
    {3, IDS_BUCKET_30_MIN},
    {4, IDS_BUCKET_1_HOUR},
    {9, IDS_BUCKET_12_HOURS},
    {5, IDS_BUCKET_1_DAY},
};

} // namespace

// A code is not a row number: SetValue(0) finds code 0 in row 2, the 5-minute label.
CComboBoxBucket::CComboBoxBucket()
    : CComboBoxTOU(kBucketRows, static_cast<int>(std::size(kBucketRows)), UM_BUCKET_SIZE)
{
}

BEGIN_MESSAGE_MAP(CComboBoxBucket, CComboBoxTOU)
    ON_MESSAGE(UM_BUCKET_SIZE, SelectValue)
END_MESSAGE_MAP()
