" Formats the buffer with velmfmt; on failure the buffer stays as it was and the error is shown.
function! VelmfmtBuffer() abort
  let l:name = expand('%:p')
  let l:command = 'velmfmt --stdout --lf --keep-comments' . (l:name ==# '' ? '' : ' --stdin-name=' . shellescape(l:name))
  let l:lines = systemlist(l:command, getline(1, '$'))
  if v:shell_error != 0
    echohl ErrorMsg | echomsg join(l:lines, ' ') | echohl None
    return
  endif
  let l:view = winsaveview()
  silent keepjumps call setline(1, l:lines)
  if line('$') > len(l:lines)
    silent keepjumps execute (len(l:lines) + 1) . ',$delete _'
  endif
  call winrestview(l:view)
endfunction
command! Velmfmt call VelmfmtBuffer()
