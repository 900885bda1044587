// The duration warnings horarios writes while reading, caught as it writes
// them: after a turma's last lesson, one line for each earlier turma of the
// discipline whose weekly minutes differ.
#include <fmt/format.h>

#include "ferramentas/comum/dias.h"
#include "ferramentas/verificar/verificador.h"

namespace horarios::ferramentas::verificar {

bool Verificador::Reparado(PosicaoTexto p) const {
  for (const Reparo& r : reparos_) {
    if (r.Cobre(p.byte)) return true;
  }
  return false;
}

void Verificador::Aviso(PosicaoTexto p, std::string texto, bool duracao) {
  if (Reparado(p)) return;
  achados.push_back({p, false, std::move(texto), ordem_++, duracao, 0, lidoAte_});
}

void Verificador::LinhaEscrita() {
  if (++linhasDesdeCampo_ >= 2) AvisoDeDuracao(linhasDesdeCampo_ - 1);
}

// The `qual`-th duration warning of the turma just read: the turmas it is
// compared with are the discipline's earlier ones, in order, whose minutes differ.
void Verificador::AvisoDeDuracao(int qual) {
  ++avisosDeDuracao_;
  const Lugar& l = atual_;
  const int j = l.ordemTurma;
  int k = 0;
  for (int vistos = 0; k < j - 1 && vistos < qual;) {
    ++k;
    if (duracaoDaTurma_[static_cast<std::size_t>(k)] != duracaoDaTurma_[static_cast<std::size_t>(j)]) ++vistos;
  }
  const int outra = cat_.Disciplinas[l.disciplina].PrimeiraTurma + k - 1;
  std::string_view nomeOutra = cat_.Turmas[outra].Nome.Vista();
  const std::string aOutra = Nomes::Vazio(nomeOutra) ? fmt::format("a turma n.º {}", k) : fmt::format("a turma {}", Aspas(nomeOutra));
  const bool incerta = duracaoIncerta_[static_cast<std::size_t>(j)] || duracaoIncerta_[static_cast<std::size_t>(k)];
  Aviso(posNomeTurma_[l.turma],
        fmt::format("a {} tem {} de aulas por semana e {}, da linha {}, tem {}: o horarios escreve um aviso de "
                    "incoerência na duração da disciplina, sem efeito nos horários{}",
                    Turma(l), Duracao(static_cast<int32_t>(duracaoDaTurma_[static_cast<std::size_t>(j)])), aOutra,
                    posNomeTurma_[outra].linha, Duracao(static_cast<int32_t>(duracaoDaTurma_[static_cast<std::size_t>(k)])),
                    incerta ? " (incerto: a duração de uma aula destas turmas não se pôde ler)" : ""),
        true);
}

}  // namespace horarios::ferramentas::verificar
