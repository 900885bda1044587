/*
 * Turns each kind of stop into a thrown Parada; overloads differ in the fatal flag and in whether
 * a position is attached.
 */
#include "model/erro.h"

namespace horarios {

void ErroFatal(int codigo, Local onde) { throw Parada{codigo, true, onde, false, {}}; }

void ErroFatal(int codigo, PosicaoTexto posicao, Local onde) { throw Parada{codigo, true, onde, true, posicao}; }

void Parar(int estado, Local onde) { throw Parada{estado, false, onde, false, {}}; }

void Parar(int estado, PosicaoTexto posicao, Local onde) { throw Parada{estado, false, onde, true, posicao}; }

}  // namespace horarios
