#include "core/transform_solve.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace varnolix {

namespace {

using TReason = TDegeneratePointsError::TReason;

// Two points closer than this (metres) are one point.
constexpr double kCoincidence = 0.001;

// Points whose distance from their best-fitting straight line is below this
// fraction of their spread along it leave the rotation about that line
// undetermined.
constexpr double kCollinearity = 1e-3;

void RequireCount(std::size_t Count, std::size_t Least, const char* Model) {
  if (Count < Least)
    throw TDegeneratePointsError(TReason::TooFew, std::string(Model) + "至少需要 " + std::to_string(Least) +
                                                      " 个公共点，只给出了 " + std::to_string(Count) + " 个");
}

// Refuses a pair of points that lie within kCoincidence of each other in the
// source or in the target coordinates. Key(i, Target) is a coordinate of
// point i, Dist(i, j, Target) the distance of two points; sorted on the key,
// only neighbours closer than kCoincidence in it need their distance.
template <typename TPoints, typename TKey, typename TDistance>
void RequireDistinct(const TPoints& Points, TKey Key, TDistance Dist) {
  std::vector<std::size_t> order(Points.size());
  for (const bool target : {false, true}) {
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return Key(a, target) < Key(b, target); });
    for (std::size_t a = 0; a < order.size(); ++a)
      for (std::size_t b = a + 1; b < order.size() && Key(order[b], target) - Key(order[a], target) < kCoincidence; ++b)
        if (Dist(order[a], order[b], target) < kCoincidence) {
          const std::size_t i = std::min(order[a], order[b]), j = std::max(order[a], order[b]);
          throw TDegeneratePointsError(TReason::Coincident, "公共点 " + Points[i].Name + " 与 " + Points[j].Name +
                                                                " 的" + (target ? "目标" : "源") +
                                                                "坐标重合，无法求解；请删去重复的点");
        }
  }
}

double Distance(const TGeocentricPoint& P, const TGeocentricPoint& Q) {
  return std::sqrt((P.X - Q.X) * (P.X - Q.X) + (P.Y - Q.Y) * (P.Y - Q.Y) + (P.Z - Q.Z) * (P.Z - Q.Z));
}

Eigen::Vector3d Vec(const TGeocentricPoint& P) { return {P.X, P.Y, P.Z}; }

// The skew matrix [x]× with [x]× r = x × r.
Eigen::Matrix3d Skew(const Eigen::Vector3d& X) {
  Eigen::Matrix3d m;
  m << 0, -X.z(), X.y(), X.z(), 0, -X.x(), -X.y(), X.x(), 0;
  return m;
}

// Residuals, redundancy, RMS and the flagged points. Residual(i) is the
// residual of point i under the solved parameters.
template <typename TComputed>
TSolutionQuality QualityOf(std::size_t Count, int Dimensions, int Unknowns, TComputed Residual) {
  TSolutionQuality q;
  q.Redundancy = static_cast<int>(Count) * Dimensions - Unknowns;
  double sum = 0;
  for (std::size_t i = 0; i < Count; ++i) {
    TPointResidual r = Residual(i);
    r.Length = std::sqrt(r.V[0] * r.V[0] + r.V[1] * r.V[1] + r.V[2] * r.V[2]);
    sum += r.Length * r.Length;
    q.Residuals.push_back(r);
  }
  if (q.Redundancy > 0) q.Rms = std::sqrt(sum / q.Redundancy);
  // Without redundancy every residual is zero and nothing can be judged.
  if (q.Redundancy > 0 && q.Rms > 0)
    for (std::size_t i = 0; i < Count; ++i) {
      // The length, not each component: the test must not depend on how
      // the axes happen to lie against the error.
      TPointResidual& r = q.Residuals[i];
      r.Flagged = r.Length > 3 * q.Rms;
      if (r.Flagged) q.Flagged.push_back(i);
    }
  return q;
}

}  // namespace

TSevenSolution SolveSevenParameters(const std::vector<TCommonGeocentric>& Points, TRotationConvention Convention) {
  RequireCount(Points.size(), 3, "七参数");
  for (const TCommonGeocentric& p : Points)
    for (const double v : {p.Source.X, p.Source.Y, p.Source.Z, p.Target.X, p.Target.Y, p.Target.Z})
      if (!std::isfinite(v)) throw TInputError("公共点 " + p.Name + " 的坐标不是有限数");
  RequireDistinct(
      Points, [&](std::size_t i, bool Target) { return Target ? Points[i].Target.X : Points[i].Source.X; },
      [&](std::size_t i, std::size_t j, bool Target) {
        return Target ? Distance(Points[i].Target, Points[j].Target) : Distance(Points[i].Source, Points[j].Source);
      });

  const std::size_t n = Points.size();
  Eigen::Vector3d sourceMean = Eigen::Vector3d::Zero(), targetMean = Eigen::Vector3d::Zero();
  for (const TCommonGeocentric& p : Points) {
    sourceMean += Vec(p.Source);
    targetMean += Vec(p.Target);
  }
  sourceMean /= static_cast<double>(n);
  targetMean /= static_cast<double>(n);
  std::vector<Eigen::Vector3d> x(n), y(n);
  Eigen::Matrix3d scatter = Eigen::Matrix3d::Zero();
  for (std::size_t i = 0; i < n; ++i) {
    x[i] = Vec(Points[i].Source) - sourceMean;
    y[i] = Vec(Points[i].Target) - targetMean;
    scatter += x[i] * x[i].transpose();
  }
  // Eigenvalues in increasing order: the spread across the best line is the
  // sum of the two smaller ones.
  const Eigen::Vector3d spread = Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>(scatter).eigenvalues();
  const double along = std::sqrt(std::max(spread(2), 0.0));
  const double across = std::sqrt(std::max(spread(0) + spread(1), 0.0));
  if (across <= kCollinearity * along)
    throw TDegeneratePointsError(TReason::Collinear,
                                 "七参数的公共点几乎在一条直线上（偏离直线的幅度不到沿线分布的千分之一），"
                                 "绕该直线的旋转无法确定；请加入不在这条线上的点");

  // Unknowns on the centred coordinates: the translation t of the centroids,
  // the rotation vector r (radians, position-vector sense) and the scale s:
  //   y = t + (1 + s) (x + r × x).
  // Gauss-Newton from zero; the model is bilinear in r and s, so two or three
  // steps reach the last bit. The rotation and scale columns are divided by
  // the spread so that all columns are of one size.
  const double unit = along / std::sqrt(static_cast<double>(n));
  Eigen::Matrix<double, 7, 1> q = Eigen::Matrix<double, 7, 1>::Zero();
  Eigen::MatrixXd j(3 * n, 7);
  Eigen::VectorXd misfit(3 * n);
  for (int iteration = 0; iteration < 20; ++iteration) {
    const Eigen::Vector3d t = q.segment<3>(0), r = q.segment<3>(3);
    const double k = 1 + q(6);
    for (std::size_t i = 0; i < n; ++i) {
      const Eigen::Index row = static_cast<Eigen::Index>(3 * i);
      const Eigen::Vector3d rotated = x[i] + r.cross(x[i]);
      j.block<3, 3>(row, 0) = Eigen::Matrix3d::Identity();
      j.block<3, 3>(row, 3) = -k * Skew(x[i]) * unit;
      j.block<3, 1>(row, 6) = rotated / unit;
      misfit.segment<3>(row) = y[i] - (t + k * rotated);
    }
    Eigen::Matrix<double, 7, 1> step = j.colPivHouseholderQr().solve(misfit);
    step.segment<3>(3) *= unit;
    step(6) /= unit;
    q += step;
    if (step.segment<3>(0).norm() < 1e-12 && step.segment<3>(3).norm() * along < 1e-12 &&
        std::fabs(step(6)) * along < 1e-12)
      break;
  }

  const Eigen::Vector3d t = q.segment<3>(0), r = q.segment<3>(3);
  const double k = 1 + q(6);
  const Eigen::Vector3d T = targetMean + t - k * (sourceMean + r.cross(sourceMean));
  const double sign = Convention == TRotationConvention::PositionVector ? 1.0 : -1.0;
  TSevenSolution s;
  s.Parameters = {T.x(), T.y(), T.z(), sign * r.x() * kSecondsPerRadian, sign * r.y() * kSecondsPerRadian,
                  sign * r.z() * kSecondsPerRadian, q(6) * 1e6, Convention};
  s.Quality = QualityOf(n, 3, 7, [&](std::size_t i) {
    const TGeocentricPoint c = ApplySevenParameters(s.Parameters, Points[i].Source);
    const TGeocentricPoint& g = Points[i].Target;
    return TPointResidual{{c.X - g.X, c.Y - g.Y, c.Z - g.Z}, 0, false};
  });

  if (s.Quality.Redundancy > 0) {
    // Covariance of q in the scaled columns, back to q, then to the absolute
    // parameters: dT = dt - (1 + s) d(r × X̄) - ds (X̄ + r × X̄).
    const Eigen::MatrixXd jtj = j.transpose() * j;
    Eigen::Matrix<double, 7, 7> back = Eigen::Matrix<double, 7, 7>::Identity();
    back.block<3, 3>(3, 3) *= unit;
    back(6, 6) /= unit;
    Eigen::Matrix<double, 7, 7> g = Eigen::Matrix<double, 7, 7>::Identity();
    g.block<3, 3>(0, 3) = k * Skew(sourceMean);
    g.block<3, 1>(0, 6) = -(sourceMean + r.cross(sourceMean));
    const Eigen::Matrix<double, 7, 7> m = g * back;
    const Eigen::Matrix<double, 7, 7> cov = m * jtj.ldlt().solve(Eigen::MatrixXd::Identity(7, 7)) * m.transpose();
    for (int i = 0; i < 7; ++i) {
      const double unitOf = i < 3 ? 1 : i < 6 ? kSecondsPerRadian : 1e6;
      s.StdDev[i] = s.Quality.Rms * std::sqrt(std::max(cov(i, i), 0.0)) * unitOf;
    }
  }
  return s;
}

TFourSolution SolveFourParameters(const std::vector<TCommonPlane>& Points) {
  RequireCount(Points.size(), 2, "四参数");
  for (const TCommonPlane& p : Points)
    for (const double v : {p.Source.X, p.Source.Y, p.Target.X, p.Target.Y})
      if (!std::isfinite(v)) throw TInputError("公共点 " + p.Name + " 的坐标不是有限数");
  RequireDistinct(
      Points, [&](std::size_t i, bool Target) { return Target ? Points[i].Target.X : Points[i].Source.X; },
      [&](std::size_t i, std::size_t j, bool Target) {
        const TPlanePoint& a = Target ? Points[i].Target : Points[i].Source;
        const TPlanePoint& b = Target ? Points[j].Target : Points[j].Source;
        return std::hypot(a.X - b.X, a.Y - b.Y);
      });

  const std::size_t n = Points.size();
  double sx = 0, sy = 0, tx = 0, ty = 0;
  for (const TCommonPlane& p : Points) {
    sx += p.Source.X;
    sy += p.Source.Y;
    tx += p.Target.X;
    ty += p.Target.Y;
  }
  const double dn = static_cast<double>(n);
  sx /= dn, sy /= dn, tx /= dn, ty /= dn;
  // Linear in (tX, tY, a, b) with a = (1 + s) cos α, b = (1 + s) sin α, on
  // centred coordinates: X' = tX + a x - b y, Y' = tY + b x + a y. The a and b
  // columns are divided by the spread.
  double spread = 0;
  for (const TCommonPlane& p : Points) spread += (p.Source.X - sx) * (p.Source.X - sx) + (p.Source.Y - sy) * (p.Source.Y - sy);
  const double unit = std::sqrt(spread / dn);
  Eigen::MatrixXd j(2 * n, 4);
  Eigen::VectorXd obs(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    const Eigen::Index row = static_cast<Eigen::Index>(2 * i);
    const double x = (Points[i].Source.X - sx) / unit, y = (Points[i].Source.Y - sy) / unit;
    j.row(row) << 1, 0, x, -y;
    j.row(row + 1) << 0, 1, y, x;
    obs(row) = Points[i].Target.X - tx;
    obs(row + 1) = Points[i].Target.Y - ty;
  }
  const Eigen::Vector4d u = j.colPivHouseholderQr().solve(obs);
  const double a = u(2) / unit, b = u(3) / unit;
  const double k = std::hypot(a, b);

  TFourSolution s;
  s.Parameters = {tx + u(0) - (a * sx - b * sy), ty + u(1) - (b * sx + a * sy),
                  std::atan2(b, a) * kSecondsPerRadian, (k - 1) * 1e6};
  s.Quality = QualityOf(n, 2, 4, [&](std::size_t i) {
    const TPlanePoint c = ApplyFourParameters(s.Parameters, Points[i].Source);
    return TPointResidual{{c.X - Points[i].Target.X, c.Y - Points[i].Target.Y, 0}, 0, false};
  });

  if (s.Quality.Redundancy > 0) {
    // From (tX, tY, a·unit, b·unit) to (Dx, Dy, α, k).
    Eigen::Matrix4d g = Eigen::Matrix4d::Zero();
    g(0, 0) = 1, g(0, 2) = -sx / unit, g(0, 3) = sy / unit;
    g(1, 1) = 1, g(1, 2) = -sy / unit, g(1, 3) = -sx / unit;
    g(2, 2) = -b / (k * k) / unit, g(2, 3) = a / (k * k) / unit;
    g(3, 2) = a / k / unit, g(3, 3) = b / k / unit;
    const Eigen::Matrix4d cov = g * (j.transpose() * j).inverse() * g.transpose();
    const double units[4] = {1, 1, kSecondsPerRadian, 1e6};
    for (int i = 0; i < 4; ++i) s.StdDev[i] = s.Quality.Rms * std::sqrt(std::max(cov(i, i), 0.0)) * units[i];
  }
  return s;
}

}  // namespace varnolix
