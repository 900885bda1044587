#include "ferramentas/calendario/datas.h"

#include <cstdio>

#include "model/catalogo.h"

namespace horarios::ferramentas::calendario {

namespace {

bool Digitos(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

int Numero(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

}  // namespace

std::optional<Data> LerData(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  std::string_view a = t.substr(0, 4), m = t.substr(5, 2), d = t.substr(8, 2);
  if (!Digitos(a) || !Digitos(m) || !Digitos(d)) return std::nullopt;
  int ano = Numero(a);
  if (ano < kPrimeiroAno || ano > kUltimoAno) return std::nullopt;
  std::chrono::year_month_day ymd{std::chrono::year(ano), std::chrono::month(static_cast<unsigned>(Numero(m))),
                                  std::chrono::day(static_cast<unsigned>(Numero(d)))};
  if (!ymd.ok()) return std::nullopt;
  return Data(ymd);
}

std::optional<std::vector<Data>> LerDatas(std::string_view texto, std::string* errada) {
  std::vector<Data> r;
  for (;;) {
    std::size_t virgula = texto.find(',');
    std::string_view parte = texto.substr(0, virgula);
    std::optional<Data> d = LerData(parte);
    if (!d) {
      *errada = std::string(parte);
      return std::nullopt;
    }
    r.push_back(*d);
    if (virgula == std::string_view::npos) return r;
    texto.remove_prefix(virgula + 1);
  }
}

std::string EscreverData(Data d) {
  std::chrono::year_month_day ymd(d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return buf;
}

int DiaDaSemana(Data d) { return static_cast<int>(std::chrono::weekday(d).c_encoding()) + 1; }

Data PrimeiroDia(Data d, int dia) { return d + std::chrono::days((dia - DiaDaSemana(d) + 7) % 7); }

Momento Somar(Data d, int64_t minutos) {
  int64_t dias = minutos / kMinutosDia, resto = minutos % kMinutosDia;
  if (resto < 0) {
    resto += kMinutosDia;
    --dias;
  }
  return {d + std::chrono::days(dias), static_cast<int>(resto)};
}

}  // namespace horarios::ferramentas::calendario
