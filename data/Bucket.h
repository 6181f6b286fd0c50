#pragma once

// One interval of a time series or load profile: the ON minutes and the total minutes added to
// it, plain and weighted by the connected load of each data set. The sums are doubles so that a
// long run of small additions stays exact; readings are floats, as tables and graphs show them.
// No virtual members: the analyses keep hundreds of thousands of these in one array.
class CBucket
{
public:
    // A weight of 0 or below (a data set without a connected load) adds the plain values to the
    // weighted pair as well, so such a data set still counts in the weighted ratio with weight 1.
    void Add(float amount, float total, float weight)
    {
        m_amount += amount;
        m_total += total;
        if (weight > 0) {
            m_weightedAmount += static_cast<double>(amount) * weight;
            m_weightedTotal += static_cast<double>(total) * weight;
        } else {
            m_weightedAmount += amount;
            m_weightedTotal += total;
        }
    }

    // Add for sums of minutes that a float would round: an analysis sums a data set's seconds
    // per interval exactly and adds them once.
    void AddMinutes(double amount, double total, float weight)
    {
        m_amount += amount;
        m_total += total;
        if (weight > 0) {
            m_weightedAmount += amount * weight;
            m_weightedTotal += total * weight;
        } else {
            m_weightedAmount += amount;
            m_weightedTotal += total;
        }
    }

    // The four sums one Add(amount, total, weight) contributes, as a bucket of their own: the
    // analyses work out a whole interval's addition once and add it to a run of intervals.
    static CBucket Addition(float amount, float total, float weight)
    {
        CBucket sums;
        sums.Add(amount, total, weight);
        return sums;
    }
    CBucket& operator+=(const CBucket& other)
    {
        m_amount += other.m_amount;
        m_total += other.m_total;
        m_weightedAmount += other.m_weightedAmount;
        m_weightedTotal += other.m_weightedTotal;
        return *this;
    }

    void Clear() { *this = CBucket(); }

    // The sums as they are, for a fill that keeps them in registers while it adds a run of
    // pieces one by one.
    void GetSums(double& amount, double& total, double& weightedAmount,
                 double& weightedTotal) const
    {
        amount = m_amount;
        total = m_total;
        weightedAmount = m_weightedAmount;
        weightedTotal = m_weightedTotal;
    }
    void SetSums(double amount, double total, double weightedAmount, double weightedTotal)
    {
        m_amount = amount;
        m_total = total;
        m_weightedAmount = weightedAmount;
        m_weightedTotal = weightedTotal;
    }

    float GetRatio() const { return Ratio(m_amount, m_total); }
    float GetWeightedRatio() const { return Ratio(m_weightedAmount, m_weightedTotal); }
    float GetPercent() const { return Percent(m_amount, m_total); }
    float GetWeightedPercent() const { return Percent(m_weightedAmount, m_weightedTotal); }

    float GetAmount() const { return static_cast<float>(m_amount); }
    float GetTotal() const { return static_cast<float>(m_total); }
    float GetWeightedAmount() const { return static_cast<float>(m_weightedAmount); }
    float GetWeightedTotal() const { return static_cast<float>(m_weightedTotal); }

private:
    // An empty interval reads as 0, never as a division by zero.
    static float Ratio(double part, double whole)
    {
        return whole != 0 ? static_cast<float>(part / whole) : 0.0f;
    }
    static float Percent(double part, double whole)
    {
        return whole != 0 ? static_cast<float>(part / whole * 100.0) : 0.0f;
    }

    double m_amount = 0;            // ON minutes
    double m_total = 0;             // all minutes
    double m_weightedAmount = 0;    // ON minutes times each addition's weight
    double m_weightedTotal = 0;     // all minutes times each addition's weight
};
